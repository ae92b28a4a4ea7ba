/*
 * Turns a fuzzer byte buffer into the run's input, read through one cursor as each part is asked
 * for. The constructor takes the first byte for the cycle period. Each cycle's keys, each typed
 * line and each typing time then take the bytes that follow, so the order of calls decides what
 * each byte means. Past the end, `take` gives 0.
 */
#include "fuzz/byte_feed.h"

#include <array>

#include "console/clock.h"
#include "console/keys.h"

namespace soak {

ByteFeed::ByteFeed(const std::uint8_t* data, std::size_t size, std::string_view command_keys)
    : data_(data), size_(size), command_keys_(command_keys) {
  // The first byte b gives 1 + b % 60 cycles per second: 0 → one second per cycle, 59 → 1/60 s.
  period_ns_ = console::kNanosPerSecond / (1 + take() % 60);
}

std::uint8_t ByteFeed::take() {
  // `at_` stops at `size_`, so once the bytes are used up they stay used up.
  return at_ < size_ ? data_[at_++] : 0;
}

std::int64_t ByteFeed::cycle_ns() {
  const std::int64_t ns = period_ns_ + hold_ns_;
  // The hold is cleared after use, so it delays only one cycle.
  hold_ns_ = 0;
  return ns;
}

void ByteFeed::push_keys(console::Console& console) {
  // Without this check, the 0 from `take` would push a NUL key every cycle.
  if (used_up()) return;
  const std::uint8_t b = take();
  if (b < 0x80) {
    console.keys().push(std::string(1, static_cast<char>(b)));
  } else if (b < 0x90) {
    static constexpr std::array<unsigned char, 16> kScans = {console::kScanUp,
                                                             console::kScanDown,
                                                             console::kScanLeft,
                                                             console::kScanRight,
                                                             console::kScanF1,
                                                             console::kScanF1 + 1,
                                                             console::kScanF1 + 2,
                                                             console::kScanF1 + 3,
                                                             console::kScanF1 + 4,
                                                             console::kScanF1 + 5,
                                                             console::kScanF1 + 6,
                                                             console::kScanF1 + 7,
                                                             console::kScanF1 + 8,
                                                             console::kScanF1 + 9,
                                                             0,
                                                             255};
    // `b − 0x80` indexes 0–15; the last two entries pass scan codes 0 and 255.
    console.keys().push(console::scan_key(kScans[b - 0x80]));
  } else if (b < 0xc0) {
    // Forty-eight byte values wrap over the command string. With DEPART's nine keys, 0x90 and 0x99
    // both give 'B'.
    console.keys().push(std::string(1, command_keys_[(b - 0x90) % command_keys_.size()]));
  } else if (b < 0xe0) {
    // 0xc0 holds for 0 s and 0xdf for 31 s; bytes 0xe0–0xff do nothing.
    hold_ns_ = (b - 0xc0) * console::kNanosPerSecond;
  }
}

std::string ByteFeed::typed_line() {
  std::string line;
  while (!used_up()) {
    const char c = static_cast<char>(take());
    // The newline is consumed but not made part of the line.
    if (c == '\n') break;
    line += c;
  }
  return line;
}

std::int64_t ByteFeed::typing_ns() {
  const std::int64_t b = take();
  // 255² = 65025 s, about 18 hours at most.
  return b * b * console::kNanosPerSecond;
}

}  // namespace soak

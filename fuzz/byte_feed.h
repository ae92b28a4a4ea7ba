#pragma once
// Input for the fuzz targets: the fuzzer's bytes, read as they are needed, become the keys of
// each cycle, the typed lines at the prompts and the time the cycles and the typing take.
// Once the bytes are used up no more keys arrive and every prompt gets an empty line (0), so
// the run always goes on to its end.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/soak_host.h"

namespace soak {

class ByteFeed : public Feed {
 public:
  // `command_keys`: the program's command characters, which some bytes stand for.
  ByteFeed(const std::uint8_t* data, std::size_t size, std::string_view command_keys);

  // One byte; 0 once the bytes are used up.
  std::uint8_t take();
  bool used_up() const { return at_ == size_; }

  std::int64_t cycle_ns() override;
  // Per cycle one byte: below 0x80 that character as a key; 0x80-0x8f a key without a
  // character; 0x90-0xbf a command key; 0xc0-0xdf no key, and the cycle is held up by up to
  // 31 seconds; above that no key.
  void push_keys(console::Console& console) override;
  // The bytes up to the next newline, as typed (control characters included).
  std::string typed_line() override;
  // One byte b: b x b seconds, up to 18 hours.
  std::int64_t typing_ns() override;

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
  std::string command_keys_;
  std::int64_t period_ns_;
  std::int64_t hold_ns_ = 0;  // extra time for the next cycle's wait
};

}  // namespace soak

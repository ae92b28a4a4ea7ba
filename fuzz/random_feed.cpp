#include "fuzz/random_feed.h"

#include <array>
#include <charconv>
#include <cmath>
#include <iterator>

#include "console/clock.h"
#include "console/keys.h"
#include "skyroute/core/stations.h"

namespace soak {

namespace {

constexpr std::int64_t kSecond = console::kNanosPerSecond;

// Values that sit on the edges of what a typed line can hold.
constexpr std::array<std::string_view, 16> kEdgeNumbers = {
    "1e39",
    "-1e39",
    "3.4028235e38",
    "3.4028236e38",
    "-3.4028235E+38",
    "1e-46",
    "-1e-50",
    "1.17549435e-38",
    "4e-45",
    "1E38",
    "0.0000000001",
    "-0",
    "+.5",
    "5.",
    "99999999999999999999999999999999999999999",
    "1e+308"};

// Lines that are not numbers.
constexpr std::array<std::string_view, 16> kGarbage = {
    "abc",    "1.2.3", "--1", "+",   ".",   "e",   "1e", "1e+",
    " 12 3 ", "0x1F",  "inf", "nan", "1,5", "+-2", "..", "12a"};

// A station's frequency as a pilot types it: "115.9".
std::string frequency_text(std::size_t station) {
  char text[16];
  const auto result =
      std::to_chars(text, text + sizeof text, skyroute::kStationTable[station].freq_mhz,
                    std::chars_format::fixed, 1);
  return std::string(text, result.ptr);
}

}  // namespace

std::uint64_t Rng::next() {
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

RandomFeed::RandomFeed(std::uint64_t seed, std::string_view command_keys, Pilot pilot)
    : rng_(seed), command_keys_(command_keys), pilot_(pilot) {
  // From one cycle a second to sixty, as the --pace option allows.
  period_ns_ = kSecond / static_cast<std::int64_t>(1 + rng_.below(60));
  // From a key every few hundred cycles to one nearly every cycle.
  key_share_ = 0.002 * std::pow(450.0, rng_.unit());
  pilot_share_ = 0.0;
  if (pilot_ != nullptr) {
    const std::uint64_t kind = rng_.below(10);
    pilot_share_ = kind < 3 ? 0.0 : kind < 6 ? rng_.unit() : 0.9 + 0.1 * rng_.unit();
  }
  temper_ = rng_.unit();
}

std::int64_t RandomFeed::cycle_ns() {
  // Now and then a cycle is held up for a while, so that dt_s is larger than one.
  if (rng_.chance(0.001)) return static_cast<std::int64_t>(rng_.below(30 * kSecond));
  return period_ns_;
}

std::string RandomFeed::random_key() {
  const std::uint64_t kind = rng_.below(100);
  if (kind < 45) {
    const char c = command_keys_[rng_.below(command_keys_.size())];
    const bool lower = c >= 'A' && c <= 'Z' && rng_.chance(0.2);
    return std::string(1, lower ? static_cast<char>(c - 'A' + 'a') : c);
  }
  if (kind < 75) return std::string(1, static_cast<char>(0x20 + rng_.below(0x5f)));  // printable
  if (kind < 85) {
    // Control characters, DEL and the bytes above 127.
    const std::uint64_t pick = rng_.below(3);
    const char c = pick == 0   ? static_cast<char>(rng_.below(0x20))
                   : pick == 1 ? '\x7f'
                               : static_cast<char>(0x80 + rng_.below(0x80));
    return std::string(1, c);
  }
  // Keys without a character: the ones the front ends deliver, and any other scan code.
  static constexpr std::array<unsigned char, 14> kScans = {
      console::kScanUp,     console::kScanDown,   console::kScanLeft,   console::kScanRight,
      console::kScanF1,     console::kScanF1 + 1, console::kScanF1 + 2, console::kScanF1 + 3,
      console::kScanF1 + 4, console::kScanF1 + 5, console::kScanF1 + 6, console::kScanF1 + 7,
      console::kScanF1 + 8, console::kScanF1 + 9};
  if (rng_.chance(0.8)) return console::scan_key(kScans[rng_.below(kScans.size())]);
  return console::scan_key(static_cast<unsigned char>(rng_.below(256)));
}

void RandomFeed::push_keys(console::Console& console) {
  if (rng_.chance(0.0005)) {
    // A burst of keys, more than the queue holds.
    const std::uint64_t n = 5 + rng_.below(30);
    for (std::uint64_t i = 0; i < n; ++i) console.keys().push(random_key());
    return;
  }
  // The pilot and the random keys act independently; both may press a key in one cycle.
  if (pilot_share_ > 0 && rng_.chance(pilot_share_)) {
    const std::string key = pilot_(temper_);
    if (!key.empty()) console.keys().push(key);
  }
  if (rng_.chance(key_share_)) console.keys().push(random_key());
}

std::string RandomFeed::random_number_text() {
  std::string text;
  if (rng_.chance(0.3)) text += rng_.chance(0.5) ? "-" : "+";
  const std::uint64_t whole = rng_.below(8);
  for (std::uint64_t i = 0; i < whole; ++i) text += static_cast<char>('0' + rng_.below(10));
  if (whole == 0 || rng_.chance(0.5)) {
    text += '.';
    const std::uint64_t fraction = 1 + rng_.below(6);
    for (std::uint64_t i = 0; i < fraction; ++i) text += static_cast<char>('0' + rng_.below(10));
  }
  if (rng_.chance(0.15)) {
    text += rng_.chance(0.5) ? 'E' : 'e';
    if (rng_.chance(0.5)) text += rng_.chance(0.5) ? '-' : '+';
    text += std::to_string(rng_.below(60));
  }
  return text;
}

std::string RandomFeed::typed_line() {
  const std::uint64_t kind = rng_.below(100);
  if (kind < 20) return frequency_text(rng_.below(std::size(skyroute::kStationTable)));
  if (kind < 35) return std::to_string(static_cast<int>(rng_.below(720)) - 360);  // radials
  if (kind < 55) return random_number_text();
  if (kind < 63) return std::string(kEdgeNumbers[rng_.below(kEdgeNumbers.size())]);
  if (kind < 71) return std::string(kGarbage[rng_.below(kGarbage.size())]);
  if (kind < 77) return rng_.chance(0.5) ? "" : std::string(1 + rng_.below(90), ' ');
  if (kind < 83) {
    // Longer than the line holds: the tail is ignored as it is typed.
    std::string text(200 + rng_.below(400), '9');
    if (rng_.chance(0.5)) text[rng_.below(text.size())] = '.';
    return text;
  }
  if (kind < 91) {
    // A number mended or spoiled with backspaces and other control keys on the way.
    std::string text = random_number_text();
    const std::uint64_t n = 1 + rng_.below(4);
    for (std::uint64_t i = 0; i < n; ++i) {
      static constexpr std::array<char, 6> kControls = {'\b', '\x7f', '\t', '\x1b', '\0', '\r'};
      text.insert(rng_.below(text.size() + 1), 1, kControls[rng_.below(kControls.size())]);
    }
    return text;
  }
  // Any printable characters.
  std::string text(rng_.below(100), ' ');
  for (char& c : text) c = static_cast<char>(0x20 + rng_.below(0x5f));
  return text;
}

std::int64_t RandomFeed::typing_ns() {
  if (rng_.chance(0.02)) return static_cast<std::int64_t>(rng_.below(86400)) * kSecond;  // away
  return static_cast<std::int64_t>(rng_.below(20 * kSecond));
}

}  // namespace soak

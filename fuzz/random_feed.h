#pragma once
// Seeded random input for the soak runs: a key in some cycles (command keys of the program,
// any printable character, control characters, keys without a character), typed lines of
// every kind at the prompts (numbers, garbage, huge values, empty and very long lines), and a
// pace that differs from run to run. A pilot may press keys besides, so that runs also
// get as far as the later phases of a flight.

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/soak_host.h"

namespace soak {

// A small generator whose sequence is fixed by its seed on every platform (splitmix64).
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  // 0 <= result < n (n > 0).
  std::uint64_t below(std::uint64_t n) { return next() % n; }
  // 0 <= result < 1.
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  bool chance(double p) { return unit() < p; }

 private:
  std::uint64_t state_;
};

// The key a pilot would press now, or "" for none. Reads the program's state. `temper`, in
// [0, 1) and fixed for a flight, sets the pilot's habits (how late, how sloppy).
using Pilot = std::string (*)(double temper);

class RandomFeed : public Feed {
 public:
  // `command_keys` are the program's command characters (the feed also sends them in lower
  // case); `pilot` may be null.
  RandomFeed(std::uint64_t seed, std::string_view command_keys, Pilot pilot);

  std::int64_t cycle_ns() override;
  void push_keys(console::Console& console) override;
  std::string typed_line() override;
  std::int64_t typing_ns() override;

  // One random key of any kind.
  std::string random_key();

 private:
  std::string random_number_text();

  Rng rng_;
  std::string command_keys_;
  Pilot pilot_;
  std::int64_t period_ns_;  // this run's pace
  double key_share_;        // share of cycles in which a random key arrives
  double pilot_share_;      // share of cycles in which the pilot presses the key it wants
  double temper_;           // the pilot's habits in this run
};

}  // namespace soak

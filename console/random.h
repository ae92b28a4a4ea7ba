#pragma once
// SplitMix64: a fixed, portable sequence for a given seed, so a flight replays anywhere.

#include <cstdint>

namespace console {

class Random {
 public:
  // The seed is taken as a signed 64-bit integer, so -1 starts from 2^64 - 1.
  void seed(std::int64_t n) { state_ = static_cast<std::uint64_t>(n); }
  // The next number r with 0 <= r < 1: the top 24 bits of the mixed state, exact in a float.
  float next_unit();

 private:
  std::uint64_t state_ = 0;
};

}  // namespace console

// libFuzzer target: DEPART cycles (and SKYROUTE's after a hand-over) after an arbitrary
// sequence of keys, with the invariants checked after every cycle.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_flight.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  soak::fly_from_bytes(soak::Program::kDepart, data, size);
  return 0;
}

// libFuzzer target: SKYROUTE cycles after an arbitrary sequence of keys and typed lines, with
// the invariants checked after every cycle.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_flight.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  soak::fly_from_bytes(soak::Program::kSkyroute, data, size);
  return 0;
}

#include "fuzz/fuzz_flight.h"

#include <cstdio>
#include <cstdlib>

#include "fuzz/byte_feed.h"

namespace soak {

namespace {
// Cycles that run on after the last byte, long enough for the effects of the last keys.
constexpr std::int64_t kTailCycles = 100;
}  // namespace

void fly_from_bytes(Program program, const std::uint8_t* data, std::size_t size) {
  ByteFeed feed(data, size, command_keys(program));
  Flight flight;
  flight.program = program;
  const std::int64_t a = feed.take(), b = feed.take();
  if (a & 0x80) {
    flight.start_s = (86400 - 64 + (b & 0x7f)) % 86400;  // the last and first minute of a day
  } else {
    flight.start_s = ((a << 8) | b) * 86400 / 32768;
  }
  const std::uint8_t c = feed.take();
  if (program == Program::kSkyroute && (c & 1)) flight.start = Start::kApproachGate;
  flight.seed = c >> 1;
  const FlightResult result = fly(flight, static_cast<std::int64_t>(size) + kTailCycles, feed,
                                  nullptr, "the fuzzer's input file");
  if (!result.violation.empty()) {
    std::fprintf(stderr, "%s\n", result.violation.c_str());
    std::abort();
  }
}

}  // namespace soak

// Flies one soak flight again, alone, as a soak run that broke names it:
//
//   soak_replay skyroute,gate,23:59:50,1234
//
// prints the cycles it ran, its ending and its last screen, and exits 1 when an invariant
// broke (a programming error stops it with the flight named, as in the soak run).

#include <cstdio>
#include <string>

#include "fuzz/flights.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: soak_replay PROGRAM,START,HH:MM:SS,SEED\n");
    return 2;
  }
  const auto flight = soak::parse_flight(argv[1]);
  if (!flight) {
    std::fprintf(stderr, "soak_replay: not a flight: %s\n", argv[1]);
    return 2;
  }
  const soak::FlightResult result = soak::fly(*flight, 10'000'000);
  std::printf("%lld cycles, ending: %s\n%s", static_cast<long long>(result.cycles),
              result.ending.empty() ? "none" : result.ending.c_str(), result.last_screen.c_str());
  if (!result.violation.empty()) {
    std::fprintf(stderr, "soak_replay: %s\n", result.violation.c_str());
    return 1;
  }
  return 0;
}

#pragma once
// Whole flights of either program on an in-process console, with the invariants checked after
// every cycle, and soak runs made of many such flights. Every flight is fixed by its program,
// its start, its time of day at start and its seed, so a broken one replays alone.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "fuzz/soak_host.h"

namespace soak {

enum class Program { kDepart, kSkyroute };

// How a SKYROUTE flight begins: from its start-up, or (to reach the final approach more often)
// from its start-up with the aircraft moved to an ILS station's approach gate, on the runway
// heading with the station tuned. DEPART always begins with its start-up.
enum class Start { kStartUp, kApproachGate };

struct Flight {
  Program program = Program::kSkyroute;
  Start start = Start::kStartUp;
  std::int64_t start_s = 12 * 3600;  // time of day at start, seconds since midnight
  std::uint64_t seed = 1;            // the input of the flight
};

// "skyroute,gate,23:59:50,1234": the form soak_replay takes.
std::string describe(const Flight& flight);
std::optional<Flight> parse_flight(std::string_view text);

struct FlightResult {
  std::int64_t cycles = 0;        // cycles run (DEPART's, then SKYROUTE's after a hand-over)
  std::string ending;             // how the flight ended, "" when it was cut off still flying
  bool reached_approach = false;  // SKYROUTE flew a final approach
  std::string violation;          // the first broken rule with flight and cycle, "" when none
  std::string last_screen;        // the screen as the flight left it (25 rows of text)
};

// Called after every cycle with the console and the number of cycles run so far.
using AfterCycle = void (*)(console::Console& console, std::int64_t cycle);

// The program's command characters.
std::string_view command_keys(Program program);

// Flies until the program ends or `max_cycles` have run. A DEPART flight that hands over
// goes on with SKYROUTE on the same console for a while. A programming error (a screen
// position off the screen, drawing after the end) stops the process; the message before it
// names the flight, the cycle and `replay`, the way to run the flight again.
FlightResult fly(const Flight& flight, std::int64_t max_cycles, Feed& feed, AfterCycle after,
                 std::string_view replay);
// The same with the seeded random input of the soak runs, which the seed fixes.
FlightResult fly(const Flight& flight, std::int64_t max_cycles, AfterCycle after = nullptr);

struct SoakReport {
  std::int64_t cycles = 0;
  std::int64_t flights = 0;
  std::int64_t approaches = 0;         // SKYROUTE flights that flew a final approach
  std::map<std::string, int> endings;  // how many flights ended each way
  std::string violation;               // the first broken rule, "" when none
};

// Flights of one program with random input until `cycles` cycles have run in all: the first
// starts at `first_start_s`, each later one at a new time of day (often close to midnight)
// with a fresh state. Stops at the first broken rule.
SoakReport soak(Program program, std::int64_t first_start_s, std::uint64_t seed,
                std::int64_t cycles);

}  // namespace soak

/*
 * Flies DEPART and SKYROUTE on an in-process console fed by a `Feed`, checking the invariants
 * after every cycle, and strings seeded flights into soak runs. `fly` binds the program to a
 * console on a `SoakHost` and runs its start-up. For SKYROUTE it may move the aircraft to an
 * approach gate. It then loops cycles in `run_depart` or `run_skyroute`; a DEPART hand-over
 * restarts the same console with SKYROUTE. The file-level `progress` is updated every cycle, so
 * the fatal hook can name the flight and its replay command before the process stops. `describe`
 * and `parse_flight` convert a `Flight` to and from its comma-separated text.
 */
#include "fuzz/flights.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

#include "console/clock.h"
#include "console/fatal.h"
#include "console/headless.h"
#include "depart/cycle.h"
#include "depart/start_up.h"
#include "depart/state.h"
#include "fuzz/invariants.h"
#include "fuzz/pilots.h"
#include "fuzz/random_feed.h"
#include "skyroute/core/cycle.h"
#include "skyroute/core/startup.h"
#include "skyroute/core/state.h"
#include "skyroute/flight/rhumb.h"

namespace soak {

namespace {

// The random and byte feeds map some of their draws onto these characters through `command_keys`.
constexpr std::string_view kSkyrouteKeys = "FSQ,./28M6LWAVRG";
constexpr std::string_view kDepartKeys = "BF,.82LWS";
// SKYROUTE cycles flown after a hand-over, before the next DEPART flight.
constexpr std::int64_t kHandOverCycles = 1000;

// The flight and cycle in progress, for the message of a programming error.
struct Progress {
  std::string flight;
  std::string replay;  // how to run it again
  std::int64_t cycle = 0;
};
// A global, because the fatal hook takes no arguments; `fly` resets it at the start of every
// flight.
Progress progress;

void report_progress() {
  std::fprintf(stderr, "soak: stopped in flight %s after %lld cycles; replay with\n  %s\n",
               progress.flight.c_str(), static_cast<long long>(progress.cycle),
               progress.replay.c_str());
}

// The message carries the cycle count at the moment of detection, along with the replay text.
std::string violation_text(const std::string& rule) {
  return rule + " after cycle " + std::to_string(progress.cycle) + " of flight " + progress.flight +
         " (replay with " + progress.replay + ")";
}

// The aircraft at an ILS station's approach gate: 10 to 12 miles out near the gate radial,
// below 4,000 feet, level on the runway heading with the station tuned. The VOR step then
// captures the approach unless the first keys spoil it.
void place_at_gate(Rng& rng) {
  skyroute::State& s = skyroute::state();
  std::vector<int> ils;
  for (int i = 0; i < skyroute::kStations; ++i) {
    // Stations whose ILS radial is 0 are skipped.
    if (s.ils_radial_deg[i] != 0) ils.push_back(i);
  }
  const int station = ils[rng.below(ils.size())];
  // The radial varies by ±2° around the gate radial, and the distance runs from 10.2 to 11.8
  // miles.
  const float radial = s.ils_radial_deg[station] + static_cast<float>(rng.unit() * 4 - 2);
  const float distance = 10.2f + static_cast<float>(rng.unit() * 1.6);
  const skyroute::RhumbPoint p = skyroute::rhumb_destination(
      s.vor_lat_deg[station], s.vor_long_deg[station], radial, distance);
  // The dead-reckoned, fix and step positions all get the same point, and each previous-cycle
  // value is set equal to its new one.
  s.dr_lat_deg = s.fix_lat_deg = s.step_lat_deg = p.lat_deg;
  s.dr_long_deg = s.fix_long_deg = s.step_long_deg = p.long_deg;
  s.omega_lat_deg = p.omega_lat_deg;
  s.omega_lat_min = p.omega_lat_min;
  s.omega_long_deg = p.omega_long_deg;
  s.omega_long_min = p.omega_long_min;
  // Altitude runs from 300 to 3999 ft.
  s.altitude_ft = s.prev_altitude_ft = 300.0f + static_cast<float>(rng.below(3700));
  s.heading_deg = s.prev_heading_deg = s.runway_heading_deg[station];
  s.pitch_deg = s.prev_pitch_deg = 0.0f;
  s.pitch_marker = 2.0f;
  // For example, throttle position 3 gives 800 − 300 = 500 kt.
  s.airspeed_kt = s.prev_airspeed_kt = 800.0f - 100.0f * s.throttle_pos;
  s.vertical_speed_fpm = 0.0f;
  s.vor_freq_set_mhz = s.vor_freq_mhz[station];
}

// Runs SKYROUTE cycles on the bound console until it ends or `max_cycles` more have run.
// Returns how the program ended, "" when it was cut off still flying.
std::string run_skyroute(console::Console& console, std::int64_t max_cycles, AfterCycle after,
                         FlightResult& result) {
  for (std::int64_t n = 0; n < max_cycles && !console.ended(); ++n) {
    console.begin_cycle();
    skyroute::cycle_once();
    progress.cycle = ++result.cycles;
    // Once set, this stays true for the rest of the flight.
    if (skyroute::state().approach_mode == 1) result.reached_approach = true;
    if (const std::string rule = skyroute_violation(); !rule.empty()) {
      result.violation = violation_text("SKYROUTE: " + rule);
      // The loop stops at once with an empty ending, and `after` is not called for that cycle.
      return "";
    }
    if (after != nullptr) after(console, result.cycles);
  }
  if (!console.ended()) return "";
  return "SKYROUTE end cause " + std::to_string(static_cast<int>(skyroute::state().end_cause));
}

void run_depart(console::Console& console, std::int64_t max_cycles, AfterCycle after,
                FlightResult& result) {
  // `takeoff_cycle` returns where the next cycle enters, so the entry point is carried from one
  // call to the next.
  depart::Entry entry = depart::Entry::kView;
  for (std::int64_t n = 0; n < max_cycles && !console.ended(); ++n) {
    entry = depart::takeoff_cycle(entry);
    progress.cycle = ++result.cycles;
    if (const std::string rule = depart_violation(); !rule.empty()) {
      result.violation = violation_text("DEPART: " + rule);
      return;
    }
    if (after != nullptr) after(console, result.cycles);
  }
  if (!console.ended()) return;
  // Only a chained outcome counts as a hand-over. Any other ending is classified by
  // `failure_kind`, and anything other than a tail strike or leaving the runway counts as aborted.
  if (console.outcome() == console::Outcome::kChained) {
    result.ending = "DEPART hand-over";
    // As the headless driver does: the next program on the same console, the screen and the
    // time of day as DEPART left them.
    console.restart_program(console.chain_target());
    skyroute::bind_console(console);
    skyroute::start_up();
    // SKYROUTE gets a fixed 1000 cycles, whatever is left of `max_cycles`; its cycles keep adding
    // to `result.cycles`, and its ending text is discarded.
    run_skyroute(console, kHandOverCycles, after, result);
    return;  // the ending stays the hand-over
  }
  const float kind = depart::state().failure_kind;
  result.ending = kind == depart::kTailStrike  ? "DEPART tail strike"
                  : kind == depart::kOffRunway ? "DEPART off the runway"
                                               : "DEPART aborted";
}

}  // namespace

std::string describe(const Flight& flight) {
  // For example: "skyroute,gate,23:59:50,1234".
  return std::string(flight.program == Program::kDepart ? "depart" : "skyroute") + "," +
         (flight.start == Start::kApproachGate ? "gate" : "start") + "," +
         console::clock_text_at(flight.start_s * console::kNanosPerSecond) + "," +
         std::to_string(flight.seed);
}

std::optional<Flight> parse_flight(std::string_view text) {
  Flight flight;
  // `next` returns the text up to the next comma and drops it from `text`. Once `text` is empty,
  // missing fields come back empty and fail the checks below. Anything after the fourth comma is
  // never read.
  const auto next = [&]() {
    const auto comma = text.find(',');
    const std::string_view field = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    return field;
  };
  const std::string_view program = next(), start = next(), clock = next(), seed = next();
  if (program == "depart") {
    flight.program = Program::kDepart;
  } else if (program != "skyroute") {
    return std::nullopt;
  }
  if (start == "gate") {
    flight.start = Start::kApproachGate;
  } else if (start != "start") {
    return std::nullopt;
  }
  const auto seconds = console::parse_clock_text(clock);
  if (!seconds) return std::nullopt;
  flight.start_s = *seconds;
  // The whole seed field must parse, so "12x" or an empty field is rejected.
  const auto [end, error] = std::from_chars(seed.data(), seed.data() + seed.size(), flight.seed);
  if (error != std::errc() || end != seed.data() + seed.size()) return std::nullopt;
  return flight;
}

std::string_view command_keys(Program program) {
  return program == Program::kDepart ? kDepartKeys : kSkyrouteKeys;
}

FlightResult fly(const Flight& flight, std::int64_t max_cycles, Feed& feed, AfterCycle after,
                 std::string_view replay) {
  // The hook is set after `progress` so a fault reports this flight, and it is removed before
  // returning.
  progress = Progress{describe(flight), std::string(replay), 0};
  console::set_fatal_hook(report_progress);
  SoakHost host(feed, flight.start_s);
  console::Console console(host);
  FlightResult result;
  if (flight.program == Program::kDepart) {
    console.restart_program("depart");
    depart::bind_console(console);
    depart::start_up();
    run_depart(console, max_cycles, after, result);
  } else {
    console.restart_program("skyroute");
    skyroute::bind_console(console);
    skyroute::start_up();
    if (flight.start == Start::kApproachGate) {
      // The gate placement gets its own `Rng` derived from the seed, so a given flight always
      // starts at the same place.
      Rng rng(flight.seed ^ 0x5eed0fa7e);
      place_at_gate(rng);
    }
    result.ending = run_skyroute(console, max_cycles, after, result);
  }
  console::set_fatal_hook(nullptr);
  result.last_screen = console::screen_text(console.screen());
  return result;
}

FlightResult fly(const Flight& flight, std::int64_t max_cycles, AfterCycle after) {
  const bool depart = flight.program == Program::kDepart;
  RandomFeed feed(flight.seed, command_keys(flight.program),
                  depart ? depart_pilot : skyroute_pilot);
  return fly(flight, max_cycles, feed, after, "soak_replay " + describe(flight));
}

SoakReport soak(Program program, std::int64_t first_start_s, std::uint64_t seed,
                std::int64_t cycles) {
  Rng rng(seed);
  SoakReport report;
  // The soak stops when the cycle budget is spent or when the first violation appears.
  while (report.cycles < cycles && report.violation.empty()) {
    Flight flight;
    flight.program = program;
    flight.seed = rng.next();
    // Later flights start near midnight 30% of the time: (86310 + 0…119) mod 86400 runs from
    // 23:58:30 to 00:00:29.
    if (report.flights == 0) {
      flight.start_s = first_start_s;
    } else if (rng.chance(0.3)) {
      // Within a minute or so of midnight, either side.
      flight.start_s = (86400 - 90 + static_cast<std::int64_t>(rng.below(120))) % 86400;
    } else {
      flight.start_s = static_cast<std::int64_t>(rng.below(86400));
    }
    if (program == Program::kSkyroute && rng.chance(0.5)) flight.start = Start::kApproachGate;
    // A flight that never ends (cruising at the ceiling) is cut off and another one begins.
    const std::int64_t limit = 2000 + static_cast<std::int64_t>(rng.below(30000));
    // The limit is 2000–31999 cycles, capped by what is left of the budget.
    const FlightResult result = fly(flight, std::min(limit, cycles - report.cycles));
    ++report.flights;
    report.cycles += result.cycles;
    if (result.reached_approach) ++report.approaches;
    // Flights cut off while still flying have an empty ending and are not counted here.
    if (!result.ending.empty()) ++report.endings[result.ending];
    report.violation = result.violation;
  }
  return report;
}

}  // namespace soak

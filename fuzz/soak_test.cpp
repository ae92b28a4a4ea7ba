// Long runs of both programs with random keys and typed lines: no crash, no sanitizer report,
// no programming error, and the invariants after every cycle. AIRLINER_SOAK_CYCLES sets the
// cycles of each run (for longer runs by hand); a broken flight is flown again alone by the
// soak_replay command.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>

#include "console/clock.h"
#include "fuzz/flights.h"

namespace soak {
namespace {

// Four runs per program make a million cycles each in all.
constexpr std::int64_t kDefaultCycles = 250'000;

std::int64_t cycles_per_run() {
  const char* text = std::getenv("AIRLINER_SOAK_CYCLES");
  if (text == nullptr || *text == '\0') return kDefaultCycles;
  return std::max(1LL, std::atoll(text));
}

std::string summary(const SoakReport& report) {
  std::string text = std::to_string(report.cycles) + " cycles, " + std::to_string(report.flights) +
                     " flights, " + std::to_string(report.approaches) +
                     " final approaches; endings:";
  for (const auto& [ending, count] : report.endings) {
    text += "\n  " + ending + ": " + std::to_string(count);
  }
  return text;
}

struct Run {
  const char* name;
  const char* start;  // time of day of the first flight
  std::uint64_t seed;
};

// For the test listing: the start time and the seed.
void PrintTo(const Run& run, std::ostream* out) {
  *out << run.start << " seed " << run.seed;
}

// One close to midnight, so that the first flight crosses it at once.
constexpr Run kRuns[] = {
    {"NearMidnight", "23:59:31", 11},
    {"Morning", "07:59:00", 23},
    {"Noon", "12:00:00", 37},
    {"Evening", "18:42:17", 53},
};

class SoakRun : public ::testing::TestWithParam<Run> {
 protected:
  SoakReport run(Program program) {
    const auto start = console::parse_clock_text(GetParam().start);
    EXPECT_TRUE(start.has_value());
    const SoakReport report = soak(program, start.value_or(0), GetParam().seed, cycles_per_run());
    std::printf("%s\n", summary(report).c_str());
    return report;
  }
};

TEST_P(SoakRun, Skyroute) {
  const SoakReport report = run(Program::kSkyroute);
  ASSERT_EQ(report.violation, "");
  EXPECT_GE(report.cycles, cycles_per_run());
  // The run went through both phases to their endings: into the ground in the cruise, and
  // the endings of the final approach. Every ended flight was followed by a fresh one, and
  // nothing was drawn after an ending (that stops the process).
  if (cycles_per_run() >= kDefaultCycles) {
    EXPECT_GT(report.endings.count("SKYROUTE end cause 1"), 0u) << summary(report);
    std::set<std::string> approach_endings;
    for (const auto& [ending, count] : report.endings) {
      if (ending != "SKYROUTE end cause 1") approach_endings.insert(ending);
    }
    EXPECT_GE(approach_endings.size(), 3u) << summary(report);
  }
}

TEST_P(SoakRun, Depart) {
  const SoakReport report = run(Program::kDepart);
  ASSERT_EQ(report.violation, "");
  EXPECT_GE(report.cycles, cycles_per_run());
  if (cycles_per_run() >= kDefaultCycles) {
    for (const char* ending :
         {"DEPART tail strike", "DEPART off the runway", "DEPART aborted", "DEPART hand-over"}) {
      EXPECT_GT(report.endings.count(ending), 0u) << ending << "\n" << summary(report);
    }
  }
}

std::string run_name(const ::testing::TestParamInfo<Run>& run) {
  return run.param.name;
}

INSTANTIATE_TEST_SUITE_P(Soak, SoakRun, ::testing::ValuesIn(kRuns), run_name);

// A flight replays exactly: the same cycles, the same ending, the same last screen.
TEST(Soak, FlightsReplayExactly) {
  for (const char* text : {"skyroute,gate,23:59:58,4242", "skyroute,start,00:00:00,77",
                           "depart,start,12:00:00,9001"}) {
    SCOPED_TRACE(text);
    const auto flight = parse_flight(text);
    ASSERT_TRUE(flight.has_value());
    EXPECT_EQ(describe(*flight), text);
    const FlightResult first = fly(*flight, 20'000);
    const FlightResult second = fly(*flight, 20'000);
    EXPECT_EQ(first.violation, "");
    EXPECT_EQ(first.cycles, second.cycles);
    EXPECT_EQ(first.ending, second.ending);
    EXPECT_EQ(first.last_screen, second.last_screen);
  }
}

TEST(Soak, MalformedReplayTextsAreRejected) {
  for (const char* text :
       {"", "skyroute", "airliner,start,12:00:00,1", "skyroute,cruise,12:00:00,1",
        "skyroute,start,24:00:00,1", "depart,start,12:00:00,", "depart,start,12:00:00,1x",
        "depart,start,12:00:00,-1"}) {
    EXPECT_FALSE(parse_flight(text).has_value()) << text;
  }
}

// A programming error in the middle of a run stops the process with the flight and the cycle
// it happened in, so that it can be replayed.
void locate_off_screen_at_300(console::Console& console, std::int64_t cycle) {
  if (cycle == 300) console.locate(26, 1);
}
void draw_after_the_end(console::Console& console, std::int64_t) {
  if (console.ended()) console.print_text("X", false);
}

TEST(SoakDeathTest, ProgrammingErrorsStopTheRunAndNameTheFlight) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Flight cruise{Program::kSkyroute, Start::kStartUp, 12 * 3600, 7};
  EXPECT_DEATH(fly(cruise, 1000, locate_off_screen_at_300),
               "stopped in flight skyroute,start,12:00:00,7 after 300 cycles(.|\n)*"
               "soak_replay skyroute,start,12:00:00,7(.|\n)*out of range");
  // DEPART's flights end early: a tail strike, the runway or the abort.
  const Flight takeoff{Program::kDepart, Start::kStartUp, 86399, 3};
  EXPECT_DEATH(fly(takeoff, 100'000, draw_after_the_end),
               "stopped in flight depart,start,23:59:59,3 after [0-9]+ cycles(.|\n)*"
               "after the program ended");
}

}  // namespace
}  // namespace soak

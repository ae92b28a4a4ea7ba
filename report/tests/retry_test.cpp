// Flying an approach again: where a retry takes the controls, and a retry of a crashed
// approach through the program itself.

#include "report/retry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "console/clock.h"
#include "console/testing/files.h"
#include "console/testing/headless_process.h"
#include "console/testing/reference_flights.h"
#include "console/testing/scoped_environment.h"
#include "console/testing/temporary_folder.h"

namespace report {
namespace {

namespace fs = std::filesystem;
using console::testing::BatchRun;
using console::testing::run_batch;
using console::testing::Stderr;

// DEPART's last cycles, then SKYROUTE at one cycle a second from `start`, capturing the
// approach at cycle `capture` (none when 0).
Flight flight(const std::string& start, int cycles, int capture) {
  Flight f;
  for (int cycle = 0; cycle < 3; ++cycle) {
    Sample s;
    s.program = "depart";
    s.cycle = cycle;
    s.clock = "07:59:5" + std::to_string(cycle);
    s.phase = Phase::kClimbOut;
    f.samples.push_back(s);
  }
  const int start_s = *console::parse_clock_text(start);
  for (int cycle = 0; cycle <= cycles; ++cycle) {
    Sample s;
    s.program = "skyroute";
    s.cycle = cycle;
    s.clock = console::clock_text_at(static_cast<std::int64_t>((start_s + cycle) % 86400) *
                                     console::kNanosPerSecond);
    s.phase = capture > 0 && cycle >= capture ? Phase::kFinalApproach : Phase::kCruise;
    f.samples.push_back(s);
  }
  return f;
}

TEST(RetryCycle, TheControlsPassAMinuteBeforeTheCapture) {
  const struct {
    const char* what;
    Flight flight;
    std::optional<std::int64_t> first;
  } kCases[] = {
      // Captured at 08:03:20: the last cycle a minute before is 140 (08:02:20).
      {"in the cruise", flight("08:00:00", 300, 200), 141},
      {"a capture within the first minute", flight("08:00:00", 300, 30), 1},
      {"exactly a minute in", flight("08:00:00", 300, 60), 1},
      {"midnight on the way", flight("23:59:00", 300, 120), 61},
      {"never captured", flight("08:00:00", 300, 0), std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(retry_cycle(c.flight), c.first);
  }
}

class Retry : public ::testing::Test {
 protected:
  console::testing::TemporaryFolder folder_{"airliner-retry"};
  const fs::path dir_ = folder_.path();
  const console::testing::ScopedEnvironment data_home_{"XDG_DATA_HOME", dir_.string()};
};

// The first clock of the final approach in a recording, as its CSV export has it.
std::string capture_clock(const fs::path& recording) {
  const BatchRun csv = run_batch(SKYROUTE_EXECUTABLE, {"--export-csv=-", recording.string()}, "");
  for (const std::string& line : csv.lines) {
    if (line.find(",skyroute,") != std::string::npos &&
        line.find(",final-approach,") != std::string::npos) {
      return line.substr(0, 8);
    }
  }
  return "";
}

std::string field(const std::string& status, const std::string& name) {
  const auto at = status.find(" " + name + "=");
  if (at == std::string::npos) return "";
  const auto begin = at + name.size() + 2;
  return status.substr(begin, status.find(' ', begin) - begin);
}

// The reference approach at 112.8, taken over on final and flown into the ground: flight 2 of
// the logbook. Its retry starts a minute before the capture, in cycle 784; the same keys in
// the same cycles as the reference flight's (the turn onto the runway course: "," in cycles
// 875 and 876, "/" in 893) capture the approach again, and the flight goes on as a new one.
const std::string kTurnOntoTheRunwayCourse = "cycles 91\nkeys ,,\ncycles 18\nkey /\n";

TEST_F(Retry, ACrashedApproachIsFlownAgainFromAMinuteBeforeTheGate) {
  const fs::path reference = dir_ / "reference.txt";
  const std::string plan = console::testing::read_file(std::string(AIRLINER_SOURCE_DIR) +
                                                       "/flights/station_112_8.flight");
  run_batch(DEPART_EXECUTABLE,
            {"--headless", "--start", console::testing::reference_start("station_112_8"),
             "--record", reference.string()},
            plan);
  const fs::path crashed = dir_ / "crashed.txt";
  const BatchRun crash = run_batch(DEPART_EXECUTABLE,
                                   {"--headless", "--replay", reference.string(),
                                    "--take-at=skyroute:2000", "--record", crashed.string()},
                                   "keys 8888\nrun 100\nscreen\n", Stderr::kMerged);
  ASSERT_NE(crash.output.find("YOU FLEW INTO THE GROUND DURING FINAL APPROACH"), std::string::npos)
      << crash.output;
  const std::string capture = capture_clock(crashed);
  ASSERT_FALSE(capture.empty());

  const fs::path again = dir_ / "again.txt";
  const BatchRun retry = run_batch(
      SKYROUTE_EXECUTABLE, {"--headless", "--retry=2", "--record", again.string()},
      "status\n" + kTurnOntoTheRunwayCourse + "run 60\nkeys 8888\nrun 200\nstatus\nscreen\n",
      Stderr::kMerged);
  ASSERT_EQ(retry.status, 0) << retry.output;
  ASSERT_GE(retry.lines.size(), 2u) << retry.output;
  const std::string& at_start = retry.lines[0];
  ASSERT_EQ(at_start.rfind("program=SKYROUTE ended=0 ", 0), 0u) << retry.output;
  EXPECT_EQ(field(at_start, "cycle"), "783") << at_start;
  const float before_s = console::elapsed_s(console::clock_to_seconds(capture),
                                            console::clock_to_seconds(field(at_start, "clock")));
  EXPECT_GE(before_s, 60.0f) << at_start << " capture " << capture;
  EXPECT_LT(before_s, 62.0f) << at_start << " capture " << capture;
  EXPECT_EQ(retry.lines[1].rfind("program=SKYROUTE ended=1 ", 0), 0u) << retry.output;
  // Flown as before, the approach is captured again; then into the ground on final.
  EXPECT_NE(retry.output.find("YOU FLEW INTO THE GROUND DURING FINAL APPROACH"), std::string::npos)
      << retry.output;

  // Its own recording is SKYROUTE's, and replays to the same end.
  const BatchRun replayed = run_batch(
      SKYROUTE_EXECUTABLE, {"--headless", "--replay", again.string()}, "status\n", Stderr::kMerged);
  EXPECT_EQ(replayed.status, 0) << replayed.output;
  EXPECT_EQ(replayed.lines.at(0), retry.lines[1]);
  const BatchRun table = run_batch(SKYROUTE_EXECUTABLE, {"--logbook=1"}, "");
  EXPECT_NE(table.output.find("crash         T 112.8"), std::string::npos) << table.output;
}

TEST_F(Retry, AFlightWithoutAnApproachOrALogbookEntryIsRefusedInOneLine) {
  const fs::path cruise = dir_ / "cruise.txt";
  run_batch(SKYROUTE_EXECUTABLE, {"--headless", "--record", cruise.string()},
            "keys 88888888\nrun 120\n");
  const struct {
    const char* option;
    int status;
    const char* says;
  } kCases[] = {
      {"--retry=1", 1, "skyroute: flight 1 never reached the approach gate"},
      {"--retry=7", 2, "the logbook has no flight 7"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.option);
    const BatchRun run =
        run_batch(SKYROUTE_EXECUTABLE, {"--headless", c.option}, "", Stderr::kMerged);
    EXPECT_EQ(run.status, c.status) << run.output;
    ASSERT_EQ(run.lines.size(), 1u) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}

}  // namespace
}  // namespace report

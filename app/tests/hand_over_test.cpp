// The hand-over between two processes as the next one's command line carries it: the
// recording and the logbook's figures of the flight so far, read back by the options and
// taken up by the recorder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "app/program.h"
#include "app/recorded_flight.h"
#include "console/testing/files.h"
#include "console/testing/manual_host.h"
#include "logbook/tests/test_support.h"
#include "recorder/recording.h"
#include "recorder/tally.h"

namespace {

namespace fs = std::filesystem;
using logbook::testing::query_rows;
using logbook::testing::TempDir;

using console::testing::read_file;
// Parses `args` (the program's name first) as SKYROUTE's command line: the exit status
// parse_options returns, and the options it read.
int parse(std::vector<std::string> args, app::Options& options) {
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  app::Program skyroute{};
  skyroute.name = "skyroute";
  return app::parse_options(static_cast<int>(argv.size()), argv.data(), skyroute, options);
}

// The flight so far, through the hand-over option and back, as the next process reads it from
// its command line; what a hand-over never writes is refused with one line.
TEST(HandOverOptions, TheFlightSoFarIsReadBackFromTheCommandLine) {
  const recorder::FlightSoFar so_far{"2026-12-13", "23:59:59", "DEPART", 446.5 + 1e-9, "00:07:26"};
  const std::string good = "--logbook-continue=" + recorder::flight_so_far_argument(so_far);
  app::Options options;
  ASSERT_EQ(parse({"skyroute", "--record-continue", "flight.txt", good}, options), -1) << good;
  ASSERT_TRUE(options.recording.flight_so_far);
  const recorder::FlightSoFar& got = *options.recording.flight_so_far;
  EXPECT_EQ(got.date, so_far.date);
  EXPECT_EQ(got.start_time, so_far.start_time);
  EXPECT_EQ(got.programs, so_far.programs);
  EXPECT_EQ(got.flight_time_s, so_far.flight_time_s);
  EXPECT_EQ(got.last_clock, so_far.last_clock);
  EXPECT_EQ(options.recording.record_continue_path, "flight.txt");

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"skyroute", "--record-continue", "f", "--logbook-continue=x"},
        std::vector<std::string>{"skyroute", good}}) {
    app::Options refused;
    EXPECT_EQ(parse(args, refused), 2) << args.back();
  }
}

// Flies `name` on `test` for `cycles` cycles of one second, reading the clock at start-up and
// in every cycle, then ends it or hands over to SKYROUTE.
void fly(console::testing::TestConsole& test, app::RecordedFlight& services, std::string_view name,
         int cycles, bool hand_over) {
  test.host.cycle_step_ns = console::kNanosPerSecond;
  test.console.restart_program(name);
  test.console.read_clock();
  for (int cycle = 0; cycle < cycles; ++cycle) {
    test.console.begin_cycle();
    test.console.read_clock();
  }
  if (hand_over) {
    test.console.chain_program("skyroute");
  } else {
    test.console.end_program();
  }
  services.program_done(test.console);
}

void crashed(recorder::FlightSummary& summary) {
  summary.ending = "crash";
}

// Ends the flight on `test` as SKYROUTE: the logbook row.
void finish(console::testing::TestConsole& test, app::RecordedFlight& services) {
  app::Program skyroute{};
  skyroute.name = "skyroute";
  skyroute.summarize = crashed;
  EXPECT_EQ(services.finish(test.console, skyroute, 0), 0);
}

// A terminal flight hands over by starting SKYROUTE anew: the second process is given what the
// first counted and goes on from there, whatever became of the recording in between.
TEST(ServicesHandOver, TheSecondProcessLogsTheWholeFlight) {
  const struct {
    const char* what;
    void (*between)(const fs::path& recording);
    bool recorded_whole;
  } kCases[] = {
      {"the recording goes on", [](const fs::path&) {}, true},
      {"the recording is gone", [](const fs::path& path) { fs::remove(path); }, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    const fs::path path = dir / "flight.txt";
    std::vector<std::string> hand_over;
    {
      console::testing::TestConsole depart;
      depart.host.set_time_s(10 * 3600);
      app::RecordedFlight services;
      app::Options options;
      options.headless = true;
      options.recording.record_path = path.string();
      ASSERT_EQ(services.prepare(options, "depart"), -1);
      ASSERT_EQ(services.begin(options, depart.console), -1);
      fly(depart, services, "depart", 100, true);
      hand_over = services.hand_over_args();
    }
    c.between(path);
    std::vector<std::string> args = {"skyroute"};
    args.insert(args.end(), hand_over.begin(), hand_over.end());
    app::Options options;
    options.headless = true;
    ASSERT_EQ(parse(args, options), -1);
    console::testing::TestConsole skyroute;
    skyroute.host.set_time_s(10 * 3600 + 103);  // three seconds after the hand-over
    app::RecordedFlight services;
    ASSERT_EQ(services.prepare(options, "skyroute"), -1);
    ASSERT_EQ(services.begin(options, skyroute.console), -1);
    fly(skyroute, services, "skyroute", 200, false);
    finish(skyroute, services);

    std::string error;
    const auto recording = recorder::load(path, error);
    ASSERT_EQ(recording.has_value(), c.recorded_whole) << error;
    const auto rows = query_rows(dir / "airliner" / "logbook.sqlite",
                                 "SELECT programs, flight_time_s, recording FROM flights");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"DEPART+SKYROUTE", "303.0", path.string()}));
    if (recording) {
      // The header is the first process's alone; the second goes on after the hand-over.
      const std::string text = read_file(path);
      EXPECT_EQ(text.find("airliner-recording"), 0u);
      EXPECT_EQ(text.find("airliner-recording", 1), std::string::npos);
      EXPECT_TRUE(recording->complete);
      const auto row =
          query_rows(dir / "airliner" / "logbook.sqlite", "SELECT date, start_time FROM flights");
      EXPECT_EQ(row[0], (std::vector<std::string>{recording->date, recording->start_time}));
    }
    unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace

// `skyroute --logbook-report N` checks that the file named in the logbook is still the flight's
// own recording before it reports on it: a file put under the same name afterwards is one line
// and exit status 1, never another flight's landing.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/testing/files.h"
#include "console/testing/headless_process.h"
#include "console/testing/reference_flights.h"
#include "logbook/logbook.h"
#include "report/landing_report.h"
#include "report/trace.h"

namespace {

namespace fs = std::filesystem;
using console::testing::BatchRun;
using console::testing::run_batch;
using console::testing::Stderr;

using console::testing::read_file;
using console::testing::write_file;

// A folder of the test's own, also its XDG_DATA_HOME; the C locale for the report's characters.
class LogbookReport : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "logbook-report-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    setenv("LC_ALL", "C", 1);
  }
  void TearDown() override {
    unsetenv("XDG_DATA_HOME");
    unsetenv("LC_ALL");
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // The report of the recording as it is now, as --report prints it.
  std::string report_of(const fs::path& recording) {
    report::ReplayFailure failure;
    const auto flight = report::replay_flight(recording, failure);
    EXPECT_TRUE(flight) << failure.message;
    return flight ? report::render_landing_report(*flight, false) : "";
  }

  fs::path dir_;
};

TEST_F(LogbookReport, AFileThatNoLongerHoldsTheFlightIsOneLineAndStatus1) {
  // Flight 1, recorded and logged by the program itself.
  const fs::path recording = dir_ / "flight.txt";
  const BatchRun flown =
      run_batch(DEPART_EXECUTABLE,
                {"--headless", "--start", console::testing::reference_start("station_115_9"),
                 "--record", recording.string()},
                read_file(std::string(FLIGHTS_DIR) + "/station_115_9.flight") + "\nstatus\n");
  ASSERT_EQ(flown.status, 0) << flown.output;
  const std::string original = read_file(recording);
  const std::string expected = report_of(recording);
  const BatchRun untouched = run_batch(SKYROUTE_EXECUTABLE, {"--logbook-report=1"}, "");
  EXPECT_EQ(untouched.status, 0);
  EXPECT_EQ(untouched.output, expected);

  const auto with_line = [&](const std::string& prefix, const std::string& line) {
    std::string text = original;
    const auto at = text.find("\n" + prefix) + 1;
    text.replace(at, text.find('\n', at) - at, line);
    return text;
  };
  const std::string start_line = original.substr(
      original.find("\nstart ") + 1,
      original.find('\n', original.find("\nstart ") + 1) - original.find("\nstart ") - 1);
  const std::string other_start = start_line.substr(0, 6) + "1999-01-02 03:04:05 pace 5";
  const std::string end_line = original.substr(original.rfind("\nend ") + 1);
  std::string other_end = end_line;
  other_end[other_end.size() - 2] = other_end[other_end.size() - 2] == '0' ? '1' : '0';

  const std::string no_longer = "skyroute: " + recording.string() +
                                " no longer holds flight 1 of the logbook: it is the recording "
                                "of another flight";
  const struct {
    const char* what;
    std::string text;
  } kReplaced[] = {
      {"another flight's recording",
       read_file(std::string(REPORT_FIXTURES) + "/station_115_5.flight.txt")},
      {"the same keys flown at another time", with_line("start ", other_start)},
      {"a flight that ended on another screen",
       original.substr(0, original.rfind("\nend ") + 1) + other_end},
  };
  for (const auto& c : kReplaced) {
    SCOPED_TRACE(c.what);
    write_file(recording, c.text);
    const BatchRun run =
        run_batch(SKYROUTE_EXECUTABLE, {"--logbook-report", "1"}, "", Stderr::kMerged);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, no_longer + "\n");
  }

  // The flight's own recording cut short before its end is still the flight's: the report
  // says how far it goes.
  write_file(recording, original.substr(0, original.rfind("\nend ") + 1));
  const BatchRun cut = run_batch(SKYROUTE_EXECUTABLE, {"--logbook-report=1"}, "", Stderr::kMerged);
  EXPECT_EQ(cut.output, report_of(recording));
  EXPECT_EQ(cut.output.find("no longer holds"), std::string::npos);

  // Back as it was: the report again.
  write_file(recording, original);
  EXPECT_EQ(run_batch(SKYROUTE_EXECUTABLE, {"--logbook-report=1"}, "").output, expected);
}

// A flight logged before the logbook kept digests names its recording without anything to
// check it by: it is trusted as before.
TEST_F(LogbookReport, AFlightLoggedWithoutADigestIsTrusted) {
  const fs::path recording = dir_ / "older.flight.txt";
  write_file(recording, read_file(std::string(REPORT_FIXTURES) + "/station_115_5.flight.txt"));
  logbook::FlightEntry entry;
  entry.date = "2020-01-01";
  entry.start_time = "00:00:00";
  entry.programs = "DEPART+SKYROUTE";
  entry.ending = "success";
  entry.recording = recording.string();
  ASSERT_TRUE(logbook::add_flight(dir_ / "airliner" / "logbook.sqlite", entry).ok());
  const BatchRun run = run_batch(SKYROUTE_EXECUTABLE, {"--logbook-report=1"}, "", Stderr::kMerged);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, report_of(recording));
}

}  // namespace

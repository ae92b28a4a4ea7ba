// The logbook's row of a flight, through the programs themselves: a recording on a full disk
// costs only itself, a hand-over to a new process carries the flight's figures, and every
// line about the logbook names the program that says it.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "console/testing/files.h"
#include "console/testing/headless_process.h"
#include "console/testing/reference_flights.h"
#include "logbook/tests/test_support.h"
#include "recorder/recording.h"

namespace {

namespace fs = std::filesystem;
using console::testing::BatchRun;
using console::testing::reference_start;
using console::testing::run_batch;
using console::testing::Stderr;
using logbook::testing::query_rows;
using logbook::testing::TempDir;

using console::testing::read_file;
std::string reference_plan() {
  return read_file(std::string(AIRLINER_SOURCE_DIR) + "/flights/station_112_8.flight") +
         "\nstatus\n";
}

// Runs a command and waits for it; its exit status, or -1 when it did not exit.
int run_command(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const auto& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Sets environment variables for one test and puts back what was there.
class Environment {
 public:
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  void set(const std::string& name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Every column of the logbook but the number, the date and time of the start and the
// recording's name: what two flights of the same keys share.
constexpr const char* kFigures =
    "programs, ending, ending_heading, station, touchdown_past_threshold_ft, "
    "touchdown_off_centreline_ft, touchdown_vertical_speed_fpm, touchdown_airspeed_kt, "
    "flight_time_s, fuel_used_lb, recording_digest";

// The reference flight with its recording on a disk of 4 KB of its own (a tmpfs in a mount
// namespace of the flight's own), full from the start or filling up during the flight, while
// the logbook's disk is healthy: the row is the one a healthy disk gives.
TEST(LogbookRow, ARecordingOnAFullDiskCostsOnlyItself) {
  TempDir dir;
  Environment environment;
  environment.set("XDG_DATA_HOME", (dir / "data").string());
  const fs::path logbook = dir / "data" / "airliner" / "logbook.sqlite";
  const fs::path disk = dir / "disk";
  fs::create_directory(disk);
  const std::string mount = "mount -t tmpfs -o size=4k tmpfs \"$1\" || exit 97; ";
  if (run_command({"unshare", "-rm", "sh", "-c", mount, "sh", disk.string()}) != 0) {
    GTEST_SKIP() << "a private tmpfs cannot be mounted here (unshare -rm with mount -t tmpfs "
                    "failed): no disk to fill";
  }

  const fs::path plan = dir / "plan";
  std::ofstream(plan) << reference_plan();
  const fs::path healthy = dir / "healthy.flight.txt";
  ASSERT_EQ(run_command({"sh", "-c",
                         "\"$1\" --headless --pace 5 --start " + reference_start("station_112_8") +
                             " --record \"$2\" < \"$3\" > /dev/null",
                         "sh", DEPART_EXECUTABLE, healthy.string(), plan.string()}),
            0);
  std::string error;
  const auto recorded = recorder::load(healthy, error);
  ASSERT_TRUE(recorded) << error;
  ASSERT_TRUE(recorded->complete);
  const auto rows = query_rows(logbook, std::string("SELECT ") + kFigures + " FROM flights");
  ASSERT_EQ(rows.size(), 1u);
  const std::vector<std::string> expected = rows[0];
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016" PRIx64, recorded->records.back().digest);
  EXPECT_EQ(expected.back(), digest);
  EXPECT_EQ(expected[0], "DEPART+SKYROUTE");
  EXPECT_EQ(expected[8], "590.0");

  const struct {
    const char* what;
    const char* fill;  // shell commands that take the disk's room before the flight
  } kCases[] = {
      {"full from the start", "head -c 4096 /dev/zero > \"$1/filler\"; "},
      {"full in the middle of the flight", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const fs::path out = dir / "out", err = dir / "err", copy = dir / "copy.flight.txt";
    const std::string script =
        mount + c.fill + "\"$2\" --headless --pace 5 --start " + reference_start("station_112_8") +
        " --record \"$1/flight.txt\" < \"$3\" > \"$4\" 2> \"$5\"; status=$?; "
        "cp \"$1/flight.txt\" \"$6\"; exit $status";
    const int status =
        run_command({"unshare", "-rm", "sh", "-c", script, "sh", disk.string(), DEPART_EXECUTABLE,
                     plan.string(), out.string(), err.string(), copy.string()});
    EXPECT_EQ(status, 0) << read_file(err);
    EXPECT_NE(read_file(out).find("program=SKYROUTE ended=1"), std::string::npos);
    EXPECT_EQ(read_file(err), "depart: the recording " + (disk / "flight.txt").string() +
                                  " is incomplete: a write failed\n");
    EXPECT_LT(fs::file_size(copy), 4097u);

    const auto logged = query_rows(logbook, std::string("SELECT ") + kFigures +
                                                ", date, start_time FROM flights WHERE id > 1");
    EXPECT_EQ(logged.size(), 1u) << "the flight is not logged";
    if (logged.size() == 1) {
      std::vector<std::string> figures = logged[0];
      const std::string start_time = figures.back();
      figures.pop_back();
      const std::string date = figures.back();
      figures.pop_back();
      EXPECT_EQ(figures, expected);
      EXPECT_TRUE(std::regex_match(date, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}"))) << date;
      EXPECT_TRUE(std::regex_match(start_time, std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}")))
          << start_time;
      // What there is of the recording begins as the flight did.
      const std::string start = read_file(copy);
      if (start.find("\nstart ") != std::string::npos) {
        EXPECT_NE(start.find("\nstart " + date + " " + start_time + " pace 5 utc "),
                  std::string::npos)
            << start.substr(0, 80);
      }
    }
    fs::remove(copy);
    logbook::testing::run_sql(logbook, "DELETE FROM flights WHERE id > 1");
  }
}

// SKYROUTE started by a hand-over from another process, as a terminal flight's DEPART starts
// it: the row holds the first program's figures and its own, also when every write of its
// recording fails.
TEST(LogbookRow, AProgramStartedByAHandOverLogsTheWholeFlight) {
  TempDir dir;
  Environment environment;
  environment.set("XDG_DATA_HOME", dir.path().string());
  const fs::path logbook = dir / "airliner" / "logbook.sqlite";
  const std::string crash = "keys 88888888FFFFFF\nrun 300\nstatus\n";
  // SKYROUTE alone, from 10:00:05.
  const BatchRun alone = run_batch(
      SKYROUTE_EXECUTABLE,
      {"--headless", "--start", "10:00:05", "--record", (dir / "alone.txt").string()}, crash);
  ASSERT_EQ(alone.status, 0) << alone.output;
  // The same after a DEPART of 100 seconds that began at 09:58:15 and read 10:00:00 last.
  const fs::path continued = dir / "continued.txt";
  std::ofstream(continued) << "airliner-recording 1\n";
  for (const std::string& recording : {continued.string(), std::string("/dev/full")}) {
    SCOPED_TRACE(recording);
    const BatchRun run =
        run_batch(SKYROUTE_EXECUTABLE,
                  {"--headless", "--start", "10:00:05", "--record-continue", recording,
                   "--logbook-continue=2026-12-13,09:58:15,DEPART,100,10:00:00"},
                  crash, Stderr::kMerged);
    EXPECT_EQ(run.status, 0) << run.output;
  }
  const auto rows = query_rows(
      logbook,
      "SELECT date, start_time, programs, ending, flight_time_s, recording_digest, recording "
      "FROM flights ORDER BY id");
  ASSERT_EQ(rows.size(), 3u);
  const double alone_s = std::stod(rows[0][4]);
  EXPECT_GT(alone_s, 0);
  for (int i : {1, 2}) {
    SCOPED_TRACE(rows[i][6]);
    EXPECT_EQ(rows[i][0], "2026-12-13");
    EXPECT_EQ(rows[i][1], "09:58:15");
    EXPECT_EQ(rows[i][2], "DEPART+SKYROUTE");
    EXPECT_EQ(rows[i][3], rows[0][3]);
    EXPECT_EQ(std::stod(rows[i][4]), 100 + 5 + alone_s);
    EXPECT_EQ(rows[i][5], rows[0][5]);
  }
  // The recording goes on where the first program left it: no second header.
  const std::string text = read_file(continued);
  EXPECT_EQ(text.rfind("airliner-recording 1\nprogram skyroute\n", 0), 0u) << text.substr(0, 80);
  EXPECT_EQ(text.find("\nstart "), std::string::npos);
}

// --logbook and --logbook-best say which program could not read the logbook, and why.
TEST(LogbookRow, ALogbookThatCannotBeReadIsOneLineNamingTheProgram) {
  TempDir dir;
  fs::create_directory(dir / "airliner");
  std::ofstream(dir / "airliner" / "logbook.sqlite") << "not a database\n";
  const struct {
    const char* what;
    std::optional<std::string> xdg_data_home, home;
    std::string reason;  // after "PROGRAM: "
  } kCases[] = {
      {"a logbook that is not a database", dir.path().string(), "/home/pilot",
       "logbook " + (dir / "airliner" / "logbook.sqlite").string() + ": file is not a database"},
      {"HOME is relative", std::nullopt, "relative/home",
       "logbook: neither XDG_DATA_HOME nor HOME names an absolute folder"},
      {"both are relative", "relative/data", "relative/home",
       "logbook: neither XDG_DATA_HOME nor HOME names an absolute folder"},
  };
  for (const auto& c : kCases) {
    Environment environment;
    environment.set("XDG_DATA_HOME", c.xdg_data_home);
    environment.set("HOME", c.home);
    for (const std::string program : {"depart", "skyroute"}) {
      const std::string executable = program == "depart" ? DEPART_EXECUTABLE : SKYROUTE_EXECUTABLE;
      for (const char* option : {"--logbook", "--logbook=3", "--logbook-best"}) {
        const BatchRun run = run_batch(executable, {option}, "", Stderr::kMerged);
        SCOPED_TRACE(std::string(c.what) + ": " + run.command);
        EXPECT_EQ(run.status, 1);
        ASSERT_EQ(run.lines.size(), 1u) << run.output;
        EXPECT_EQ(run.lines[0].rfind(program + ": " + c.reason, 0), 0u) << run.output;
      }
    }
  }
}

// A relative HOME (and no usable XDG_DATA_HOME) is refused by the logbook: the flight flies to
// its end, its recording is kept, and one line says why it was not logged.
TEST(LogbookRow, ALogbookRefusedForARelativeHomeCostsOneLine) {
  TempDir dir;
  Environment environment;
  environment.set("XDG_DATA_HOME", std::nullopt);
  environment.set("HOME", "relative/home");
  const fs::path recording = dir / "flight.txt";
  const BatchRun run = run_batch(
      DEPART_EXECUTABLE,
      {"--headless", "--start", reference_start("station_112_8"), "--record", recording.string()},
      reference_plan(), Stderr::kMerged);
  EXPECT_EQ(run.status, 0) << run.output;
  ASSERT_EQ(run.lines.size(), 2u) << run.output;
  EXPECT_EQ(run.lines[0].rfind("program=SKYROUTE ended=1", 0), 0u) << run.output;
  EXPECT_EQ(run.lines[1],
            "depart: flight not logged: logbook: neither XDG_DATA_HOME nor HOME names an "
            "absolute folder");
  std::string error;
  const auto kept = recorder::load(recording, error);
  ASSERT_TRUE(kept) << error;
  EXPECT_TRUE(kept->complete);
  EXPECT_FALSE(fs::exists(fs::current_path() / "relative"));
}

}  // namespace

// The flight recorder and the replay, through the programs themselves: reference flights
// recorded headless replay to their own debriefs; a recording cut short by kill -9 replays to
// the kill; malformed, truncated and edited recordings give the errors they should; every
// recorded flight that ends reaches the logbook.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/testing/files.h"
#include "console/testing/headless_process.h"
#include "console/testing/manual_host.h"
#include "console/testing/reference_flights.h"
#include "console/testing/scoped_environment.h"
#include "console/testing/screen_fixture.h"
#include "console/testing/temporary_folder.h"
#include "console/testing/tmux_session.h"
#include "recorder/services.h"

namespace {

namespace fs = std::filesystem;
using console::testing::BatchRun;
using console::testing::reference_start;
using console::testing::run_batch;
using console::testing::Stderr;

using console::testing::read_file;
using console::testing::write_file;

// Each test records into a folder of its own, which is also its XDG_DATA_HOME, so that the
// logbook and default recordings never reach the user's.
class Recorder : public ::testing::Test {
 protected:
  // A reference flight (the first unless named), recorded headless from its start time;
  // returns the recording.
  fs::path record_reference_flight(const std::string& name = "flight.txt",
                                   const std::string& plan_name = "station_112_8") {
    const std::string& start = reference_start(plan_name);
    const fs::path path = dir_ / name;
    const std::string plan =
        read_file(std::string(AIRLINER_SOURCE_DIR) + "/flights/" + plan_name + ".flight");
    const BatchRun run =
        run_batch(DEPART_EXECUTABLE, {"--headless", "--start", start, "--record", path.string()},
                  plan + "\nstatus\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("program=SKYROUTE ended=1"), std::string::npos) << run.output;
    return path;
  }

  BatchRun replay(const fs::path& path, const std::string& commands = "status\nscreen\nattrs\n") {
    return run_batch(DEPART_EXECUTABLE, {"--headless", "--replay", path.string()}, commands,
                     Stderr::kMerged);
  }

  console::testing::TemporaryFolder folder_{"airliner-recorder"};
  const fs::path dir_ = folder_.path();
  const console::testing::ScopedEnvironment data_home_{"XDG_DATA_HOME", dir_.string()};
};

std::string joined(const std::vector<std::string>& lines, std::size_t first, std::size_t count) {
  std::string text;
  for (std::size_t i = first; i < first + count && i < lines.size(); ++i) text += lines[i] + "\n";
  return text;
}

TEST_F(Recorder, TheReferenceFlightsReplayToTheirDebriefs) {
  for (const auto& flight : console::testing::reference_flights()) {
    const std::string& plan = flight.name;
    SCOPED_TRACE(plan);
    const fs::path path = record_reference_flight(plan + ".txt", plan);
    const std::string recording = read_file(path);
    EXPECT_EQ(recording.rfind("airliner-recording 1\nversion ", 0), 0u) << recording.substr(0, 80);
    EXPECT_LT(recording.size(), 100'000u);
    const BatchRun run = replay(path);
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.lines.size(), 1u + 2 * 26) << run.output;
    EXPECT_EQ(run.lines[0].rfind("program=SKYROUTE ended=1 ", 0), 0u) << run.lines[0];
    EXPECT_SCREEN_MATCHES(joined(run.lines, 1, 2 * 26),
                          "flights/expected/" + std::string(plan) + ".txt");
  }
}

TEST_F(Recorder, AKilledRecordingReplaysToTheKill) {
  const fs::path path = dir_ / "killed.txt";
  const std::string plan =
      read_file(std::string(AIRLINER_SOURCE_DIR) + "/flights/station_112_8.flight");
  // Into the cruise, the screen of that moment, then kill -9.
  const std::string part = plan.substr(0, plan.find("\nrun 170\n")) + "\nrun 100\n";
  std::string shown;
  {
    console::testing::HeadlessProcess flight(
        DEPART_EXECUTABLE,
        {"--start", reference_start("station_112_8"), "--record", path.string()});
    std::istringstream lines(part);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line[0] != '#') flight.send(line);
    }
    shown = flight.screen().row(1) + flight.screen().row(5);
    const int status = flight.kill(SIGKILL);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "wait status " << status;
  }
  const BatchRun run = replay(path, "screen\n");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("the recording ends here: it was cut short"), std::string::npos)
      << run.output;
  // The last screen before the kill, clock and altitude included.
  const auto at = run.output.find('\n');  // after the one line about the cut
  ASSERT_NE(at, std::string::npos);
  std::istringstream rows(run.output.substr(at + 1));
  std::vector<std::string> screen;
  for (std::string row; std::getline(rows, row);) screen.push_back(row);
  ASSERT_GE(screen.size(), 5u) << run.output;
  EXPECT_EQ(screen[0] + screen[4], shown);
}

TEST_F(Recorder, MalformedRecordingsNameTheFileAndLine) {
  const fs::path good = record_reference_flight();
  const std::string text = read_file(good);
  const auto line_of = [&](int n) {
    std::istringstream in(text);
    std::string line;
    for (int i = 0; i < n; ++i) std::getline(in, line);
    return line;
  };
  const auto replace_line = [&](int n, const std::string& with) {
    std::istringstream in(text);
    std::string out, line;
    for (int i = 1; std::getline(in, line); ++i) out += (i == n ? with : line) + "\n";
    return out;
  };
  struct Case {
    const char* what;
    std::string text;
    std::string message;  // after "FILE:"
  };
  const Case cases[] = {
      {"another format", "airliner-recording 2\n" + text.substr(text.find('\n') + 1),
       "1: not a flight recording"},
      {"a line that does not parse", replace_line(6, "k twelve 42"), "6: expected a record kind"},
      {"a key that is not hexadecimal", replace_line(6, "k 1 zz"), "6: "},
      {"a cycle out of order", replace_line(8, "k 0 42"), "8: cycle 0 out of order"},
      {"a record after the end", text + "k 99999 42\n", ": a record after the end of the flight"},
      {"a program the flight cannot be", replace_line(4, "program /bin/sh"),
       "4: expected \"program"},
      {"empty", "", "1: "},
  };
  ASSERT_NE(line_of(6).rfind("c ", 0) == 0 || line_of(6).rfind("k ", 0) == 0, false);
  for (const Case& c : cases) {
    const fs::path path = dir_ / "bad.txt";
    write_file(path, c.text);
    const BatchRun run = replay(path);
    EXPECT_EQ(run.status, 2) << c.what;
    EXPECT_EQ(run.lines.size(), 1u) << c.what << ": " << run.output;
    EXPECT_EQ(run.output.rfind("depart: " + path.string() + ":", 0), 0u)
        << c.what << ": " << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.what << ": " << run.output;
  }
}

TEST_F(Recorder, AnEditedRecordingIsCaughtAtTheLastScreen) {
  const fs::path path = record_reference_flight();
  std::string text = read_file(path);
  // The flare key ("6") edited into a nose-down key ("8"): the landing differs.
  const auto at = text.rfind(" 36\n");
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(text.substr(text.rfind('\n', at) + 1, 2), "k ");
  text.replace(at, 4, " 38\n");
  write_file(path, text);
  const BatchRun run = replay(path, "status\n");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("replay of " + path.string() + ": "), std::string::npos) << run.output;
}

TEST_F(Recorder, EveryEndedFlightReachesTheLogbookAlsoTwoAtOnce) {
  // A headless flight is logged as its program leaves. Each round flies two flights to their
  // debriefs in two processes, holds both there, and then lets both go at the same moment:
  // both log at once, and one finds the logbook locked by the other. (Without the wait for
  // the lock, one flight of each pair goes unlogged.)
  const std::string plan =
      read_file(std::string(AIRLINER_SOURCE_DIR) + "/flights/station_112_8.flight");
  constexpr int kRounds = 3;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::unique_ptr<console::testing::HeadlessProcess>> flights;
    for (const char* name : {"one", "other"}) {
      const fs::path path = dir_ / (name + std::to_string(round) + ".txt");
      flights.push_back(std::make_unique<console::testing::HeadlessProcess>(
          DEPART_EXECUTABLE, std::vector<std::string>{"--start", reference_start("station_112_8"),
                                                      "--record", path.string()}));
      std::istringstream lines(plan);
      for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] != '#') flights.back()->send(line);
      }
    }
    for (auto& flight : flights) {
      ASSERT_EQ(flight->status().rfind("program=SKYROUTE ended=1 ", 0), 0u);
    }
    // Both ended and wait for their next command: released together.
    for (auto& flight : flights) flight->send("quit");
    for (auto& flight : flights) {
      const int status = flight->wait();
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    }
  }
  const BatchRun table = run_batch(DEPART_EXECUTABLE, {"--logbook"}, "", Stderr::kMerged);
  EXPECT_EQ(table.status, 0) << table.output;
  int rows = 0;
  for (const auto& line : table.lines) rows += line.find("success") != std::string::npos;
  EXPECT_EQ(rows, 2 * kRounds) << table.output;
  const BatchRun best = run_batch(SKYROUTE_EXECUTABLE, {"--logbook-best"}, "");
  EXPECT_EQ(best.status, 0);
  EXPECT_NE(best.output.find("112.8"), std::string::npos) << best.output;
}

TEST_F(Recorder, ALogbookThatCannotBeWrittenNeverCostsTheFlight) {
  fs::create_directories(dir_ / "airliner");
  write_file(dir_ / "airliner" / "logbook.sqlite", "this is not a database, and must stay so");
  const fs::path path = dir_ / "flight.txt";
  const std::string plan =
      read_file(std::string(AIRLINER_SOURCE_DIR) + "/flights/station_112_8.flight");
  const BatchRun run = run_batch(
      DEPART_EXECUTABLE,
      {"--headless", "--start", reference_start("station_112_8"), "--record", path.string()},
      plan + "\nstatus\n", Stderr::kMerged);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("program=SKYROUTE ended=1"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("depart: flight not logged: "), std::string::npos) << run.output;
  EXPECT_EQ(read_file(dir_ / "airliner" / "logbook.sqlite"),
            "this is not a database, and must stay so");
  EXPECT_EQ(replay(path, "").status, 0) << "the recording is kept";
}

TEST_F(Recorder, AFlightInATerminalIsRecordedAndReplaysToTheSameEnd) {
  console::testing::TmuxSession tmux;
  if (!tmux.available()) return;  // the session has failed the test
  // Recorded by default under XDG_DATA_HOME; the nose pushed down until the ground.
  tmux.start(80, 25,
             "XDG_DATA_HOME=" + dir_.string() + " " + SKYROUTE_EXECUTABLE +
                 " --pace 5; echo $? > " + (dir_ / "status").string() + "; sleep 30");
  ASSERT_TRUE(tmux.wait_for_text("CLOCK")) << tmux.capture();
  tmux.send_keys("88888888FFFFFF");
  ASSERT_TRUE(tmux.wait_for([&] { return fs::exists(dir_ / "status"); })) << tmux.capture();
  EXPECT_EQ(read_file(dir_ / "status"), "0\n");
  std::vector<fs::path> recordings;
  for (const auto& entry : fs::directory_iterator(dir_ / "airliner" / "flights")) {
    recordings.push_back(entry.path());
  }
  ASSERT_EQ(recordings.size(), 1u);
  EXPECT_NE(recordings[0].filename().string().find("_skyroute.flight.txt"), std::string::npos);
  const BatchRun run =
      run_batch(SKYROUTE_EXECUTABLE, {"--headless", "--replay", recordings[0].string()},
                "status\nscreen\n", Stderr::kMerged);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("program=SKYROUTE ended=1"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("A CRASH HAS OCCURRED"), std::string::npos) << run.output;
  // And the logbook has it. A crash in the cruise never touched down: no landing report.
  const BatchRun table = run_batch(SKYROUTE_EXECUTABLE, {"--logbook"}, "");
  EXPECT_NE(table.output.find("crash"), std::string::npos) << table.output;
  EXPECT_EQ(tmux.capture().find("--report"), std::string::npos) << tmux.capture();
}

// What `services` prints on standard output when the flight ends, `summarize` telling how.
std::string printed_at_the_end(recorder::Services& services, console::Console& console,
                               recorder::Summarize summarize) {
  console.restart_program("skyroute");
  console.end_program();
  services.program_done(console);
  const console::testing::TemporaryFolder folder("airliner-recorder");
  const fs::path captured = folder / "finish_stdout.txt";
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int file = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(file, STDOUT_FILENO);
  close(file);
  const int status = services.finish(console, summarize, 0);
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  EXPECT_EQ(status, 0);
  return read_file(captured);
}

void touched_down(recorder::FlightSummary& summary) {
  summary.ending = "success";
  summary.past_threshold_ft = 1250;
}

void never_touched_down(recorder::FlightSummary& summary) {
  summary.ending = "crash";
}

// At a terminal a flight that touched down ends with the command for its landing report under
// the debrief: the logbook's number, or the recording's path when it could not be logged.
TEST_F(Recorder, ALandingAtATerminalEndsWithTheReportsCommand) {
  const struct {
    const char* what;
    bool headless;
    bool logbook_broken;
    recorder::Summarize summarize;
    std::string expected;  // with PATH for the recording's quoted path
  } kCases[] = {
      {"logged", false, false, touched_down, "The landing report: skyroute --logbook-report=1\n"},
      {"not logged", false, true, touched_down, "The landing report: skyroute --report PATH\n"},
      {"no touchdown", false, false, never_touched_down, ""},
      {"headless", true, false, touched_down, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / "airliner");
    if (c.logbook_broken) {
      fs::create_directories(dir_ / "airliner");
      write_file(dir_ / "airliner" / "logbook.sqlite", "not a database");
    }
    const fs::path recording = dir_ / (std::string(c.what) + " it's.flight.txt");
    console::testing::TestConsole test;
    recorder::Services services;
    recorder::Settings settings;
    settings.record_path = recording.string();
    int pace = 1;
    ASSERT_EQ(services.prepare(settings, pace, "skyroute"), -1);
    ASSERT_EQ(services.begin(settings, c.headless, pace, test.console), -1);
    std::string expected = c.expected;
    if (const auto at = expected.find("PATH"); at != std::string::npos) {
      expected.replace(at, 4, recorder::shell_quoted(fs::absolute(recording).string()));
    }
    EXPECT_EQ(printed_at_the_end(services, test.console, c.summarize), expected);
  }
}

// The landing report's command is printed for pasting: the shell must read back the very path.
TEST(ShellQuoted, TheShellReadsBackTheSamePath) {
  for (const std::string path :
       {"/home/a/flight.txt", "/home/a b/it's $HOME `x` \\ \"q\".txt", "'", "", "a\nb"}) {
    const std::string command = "printf %s " + recorder::shell_quoted(path);
    FILE* shell = popen(command.c_str(), "r");
    ASSERT_NE(shell, nullptr);
    std::string read;
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, shell)) > 0;)
      read.append(buffer, n);
    EXPECT_EQ(pclose(shell), 0) << command;
    EXPECT_EQ(read, path) << command;
  }
}

}  // namespace

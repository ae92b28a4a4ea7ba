// What the recorder writes always reads back, and a recording that is not the recorder's own
// cannot hold the programs: every line a prompt can take round-trips (also through a real
// terminal), a replay that leaves its recording stops with one line and status 1 within the
// recorded flight, hostile files are refused before they are read whole, and values the
// recorder never writes are refused as malformed.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "console/testing/files.h"
#include "console/testing/headless_process.h"
#include "console/testing/reference_flights.h"
#include "console/testing/scoped_environment.h"
#include "console/testing/temporary_folder.h"
#include "console/testing/tmux_session.h"
#include "recorder/recording.h"

namespace {

namespace fs = std::filesystem;
using console::testing::BatchRun;
using console::testing::run_batch;
using console::testing::Stderr;

using console::testing::read_file;
using console::testing::write_file;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// A folder of the test's own, also its XDG_DATA_HOME; removed at the end.
class ReplayFaults : public ::testing::Test {
 protected:
  const console::testing::TemporaryFolder folder_{"airliner-replay-faults"};
  const fs::path dir_ = folder_.path();
  const console::testing::ScopedEnvironment data_home_{"XDG_DATA_HOME", dir_.string()};

  // The 112.8 reference flight, recorded headless.
  fs::path record_reference_flight() {
    const fs::path path = dir_ / "reference.flight.txt";
    const std::string plan =
        read_file(std::string(AIRLINER_SOURCE_DIR) + "/flights/station_112_8.flight");
    const BatchRun run =
        run_batch(DEPART_EXECUTABLE,
                  {"--headless", "--start", console::testing::reference_start("station_112_8"),
                   "--record", path.string()},
                  plan + "\nstatus\n");
    EXPECT_EQ(run.status, 0) << run.output;
    return path;
  }
};

// SKYROUTE alone: the VOR prompt answered with `line` (then 112.8 in case the prompt asks
// again), the nose pushed down to the ground: a crash in about fifteen seconds.
std::string prompt_then_crash(const std::string& line) {
  std::string commands = "key V\ntype " + line + "\ntype 112.8\nrun 2\n";
  for (int i = 0; i < 6; ++i) commands += "key 8\nrun 1\n";
  return commands + "run 200\nstatus\n";
}

TEST(TypedLines, EveryLineAPromptCanReceiveReadsBackFromTheRecording) {
  const std::vector<std::string> lines = {
      "", "   ", std::string(254, '7'), "\xc3\xa9\xff", std::string("\x01\x1b[2J", 5), "112.8"};
  const console::testing::TemporaryFolder folder("airliner-typed-lines");
  const fs::path path = folder / "lines.flight.txt";
  {
    std::string error;
    auto writer = recorder::Writer::open(path, false, error);
    ASSERT_NE(writer, nullptr) << error;
    writer->header("0.1.0", "2026-12-13", "10:00:00", 1);
    writer->program("skyroute");
    for (std::size_t i = 0; i < lines.size(); ++i) {
      writer->line(static_cast<std::int64_t>(i + 1), lines[i]);
    }
    writer->end(static_cast<std::int64_t>(lines.size()), "ended", 0x0123456789abcdefULL);
  }
  std::string error;
  const auto recording = recorder::load(path, error);
  ASSERT_TRUE(recording) << error;
  ASSERT_EQ(recording->records.size(), lines.size() + 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const recorder::Record& record = recording->records[i + 1];
    EXPECT_EQ(record.kind, recorder::Record::kLine) << i;
    EXPECT_EQ(record.text, lines[i]) << "line " << i;
  }
  EXPECT_EQ(recording->records.back().digest, 0x0123456789abcdefULL);
}

TEST_F(ReplayFaults, EveryLineTypedAtAPromptKeepsTheFlightReplayableAndLogged) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"spaces", "   "},
      {"254 characters", std::string(254, '7')},
      {"bytes above 127", "\xc3\xa9"},
      {"a control byte", "\x01"},
  };
  int flights = 0;
  for (const auto& [name, line] : cases) {
    SCOPED_TRACE(name);
    const fs::path path = dir_ / ("prompt_" + std::to_string(flights) + ".flight.txt");
    const BatchRun flown = run_batch(SKYROUTE_EXECUTABLE, {"--headless", "--record", path.string()},
                                     prompt_then_crash(line), Stderr::kMerged);
    ASSERT_EQ(flown.status, 0) << flown.output;
    ASSERT_NE(flown.output.find("ended=1"), std::string::npos) << flown.output;
    ++flights;
    const BatchRun replayed =
        run_batch(SKYROUTE_EXECUTABLE, {"--headless", "--replay", path.string()}, "status\n",
                  Stderr::kMerged);
    EXPECT_EQ(replayed.status, 0) << replayed.output;
    EXPECT_NE(replayed.output.find("ended=1"), std::string::npos) << replayed.output;
    const BatchRun logbook = run_batch(SKYROUTE_EXECUTABLE, {"--logbook"}, "", Stderr::kMerged);
    EXPECT_NE(logbook.output.find(std::to_string(flights) + " flight"), std::string::npos)
        << logbook.output;
  }
}

TEST_F(ReplayFaults, AnEmptyLineAtATerminalPromptIsRecordedAndTheFlightLogged) {
  console::testing::TmuxSession tmux;
  if (!tmux.available()) GTEST_SKIP() << "tmux is not installed";
  tmux.start(80, 25,
             "XDG_DATA_HOME=" + dir_.string() + " " + SKYROUTE_EXECUTABLE +
                 " --pace 5; echo $? > " + (dir_ / "status").string() + "; sleep 30");
  ASSERT_TRUE(tmux.wait_for_text("CLOCK")) << tmux.capture();
  // V, then Enter at once: the frequency is 0, and the flight goes on to the ground.
  tmux.send_keys("V");
  ASSERT_TRUE(tmux.wait_for_text("VOR FREQ ?")) << tmux.capture();
  tmux.send_key_name("Enter");
  tmux.send_keys("88888888FFFFFF");
  ASSERT_TRUE(tmux.wait_for([&] { return fs::exists(dir_ / "status"); })) << tmux.capture();
  EXPECT_EQ(read_file(dir_ / "status"), "0\n");
  EXPECT_EQ(tmux.capture().find("not logged"), std::string::npos) << tmux.capture();
  std::vector<fs::path> recordings;
  for (const auto& entry : fs::directory_iterator(dir_ / "airliner" / "flights")) {
    recordings.push_back(entry.path());
  }
  ASSERT_EQ(recordings.size(), 1u);
  const std::string text = read_file(recordings[0]);
  // The key V and, in the same cycle, the empty line: "l CYCLE" with no bytes.
  EXPECT_TRUE(std::regex_search(text, std::regex("\nk ([0-9]+) 56\nl \\1\n"))) << text;
  const BatchRun replayed =
      run_batch(SKYROUTE_EXECUTABLE, {"--headless", "--replay", recordings[0].string()}, "status\n",
                Stderr::kMerged);
  EXPECT_EQ(replayed.status, 0) << replayed.output;
  EXPECT_NE(replayed.output.find("ended=1"), std::string::npos) << replayed.output;
  const BatchRun logbook = run_batch(SKYROUTE_EXECUTABLE, {"--logbook"}, "", Stderr::kMerged);
  EXPECT_NE(logbook.output.find("crash"), std::string::npos) << logbook.output;
}

// The cycle a headless run's last `status` answer names.
long long status_cycle(const BatchRun& run) {
  const auto at = run.output.rfind("cycle=");
  if (at == std::string::npos) return -1;
  return std::atoll(run.output.c_str() + at + 6);
}

// A flight recorded by SKYROUTE alone replays through either program, DEPART's included, to
// the same last screen and status; SKYROUTE cannot fly DEPART's part and refuses a flight
// recorded from the takeoff in one line.
TEST_F(ReplayFaults, ARecordingThatBeginsInSkyrouteReplaysThroughEitherProgram) {
  const fs::path path = dir_ / "skyroute_alone.flight.txt";
  const BatchRun flown = run_batch(SKYROUTE_EXECUTABLE, {"--headless", "--record", path.string()},
                                   prompt_then_crash("112.8") + "screen\n", Stderr::kMerged);
  ASSERT_EQ(flown.status, 0) << flown.output;
  ASSERT_NE(flown.output.find("program=SKYROUTE ended=1"), std::string::npos) << flown.output;
  const std::string last_screen = flown.output.substr(flown.output.rfind("program=SKYROUTE"));
  for (const char* program : {SKYROUTE_EXECUTABLE, DEPART_EXECUTABLE}) {
    SCOPED_TRACE(program);
    const BatchRun replayed = run_batch(program, {"--headless", "--replay", path.string()},
                                        "status\nscreen\n", Stderr::kMerged);
    EXPECT_EQ(replayed.status, 0) << replayed.output;
    EXPECT_EQ(replayed.output, last_screen);
  }
  const BatchRun refused =
      run_batch(SKYROUTE_EXECUTABLE, {"--headless", "--replay", record_reference_flight().string()},
                "status\n", Stderr::kMerged);
  EXPECT_EQ(refused.status, 2) << refused.output;
  EXPECT_EQ(refused.output, "skyroute: " + (dir_ / "reference.flight.txt").string() +
                                ": a recording of depart, not of skyroute\n");
}

TEST_F(ReplayFaults, AReplayThatLeavesItsRecordingStopsWithinTheRecordedFlight) {
  const fs::path reference = record_reference_flight();
  const std::vector<std::string> lines = lines_of(read_file(reference));
  // Where each kind of record sits, and the last cycle of the recording.
  std::size_t first_key = 0, last_clock = 0, end = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (first_key == 0 && lines[i].rfind("k ", 0) == 0) first_key = i;
    if (lines[i].rfind("c ", 0) == 0) last_clock = i;
    if (lines[i].rfind("end ", 0) == 0) end = i;
  }
  ASSERT_GT(first_key, 0u);
  ASSERT_GT(end, last_clock);
  const auto edited = [&](const std::function<void(std::vector<std::string>&)>& edit) {
    std::vector<std::string> copy = lines;
    edit(copy);
    return copy;
  };
  struct Case {
    std::string name;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"a key doubled", edited([&](auto& l) { l.insert(l.begin() + first_key, l[first_key]); })},
      {"the last clock reading deleted", edited([&](auto& l) { l.erase(l.begin() + last_clock); })},
      {"a stray typed line", edited([&](auto& l) {
         const std::string cycle = l[first_key].substr(2, l[first_key].find(' ', 2) - 2);
         l.insert(l.begin() + first_key + 1, "l " + cycle + " 3131322e38");
       })},
      {"a key far beyond the flight, in a recording cut short", edited([&](auto& l) {
         l.erase(l.begin() + last_clock + 1, l.end());
         l.push_back("k 999999999999 42");
       })},
  };
  // A whole day of cycles at the recording's pace would be a runaway; the recorded flight
  // itself ends a few thousand cycles in.
  const long long recorded_end = std::atoll(lines[end].c_str() + 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir_ / "edited.flight.txt";
    write_file(path, joined(c.lines));
    const BatchRun run = run_batch(DEPART_EXECUTABLE, {"--headless", "--replay", path.string()},
                                   "status\n", Stderr::kMerged);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("depart: replay of " + path.string() + ": "), std::string::npos)
        << run.output;
    // Stopped no later than a few seconds' cycles past the recorded end (pace 5).
    EXPECT_LE(status_cycle(run), recorded_end + 4 * 5 + 4 + 1) << run.output;
    // The report and the exports stop too, with an error and nothing written out.
    const BatchRun report =
        run_batch(SKYROUTE_EXECUTABLE, {"--report", path.string()}, "", Stderr::kMerged);
    EXPECT_EQ(report.status, 1) << report.output;
    const fs::path out = dir_ / "out.csv";
    const BatchRun exported = run_batch(
        SKYROUTE_EXECUTABLE, {"--export-csv", out.string(), path.string()}, "", Stderr::kMerged);
    EXPECT_EQ(exported.status, 1) << exported.output;
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST_F(ReplayFaults, ATerminalReplayThatLeavesItsRecordingEndsWithOneLineAndStatus1) {
  console::testing::TmuxSession tmux;
  if (!tmux.available()) GTEST_SKIP() << "tmux is not installed";
  std::vector<std::string> lines = lines_of(read_file(record_reference_flight()));
  // The first key of the flight, doubled: the replay leaves the recording seconds in.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("k ", 0) == 0) {
      lines.insert(lines.begin() + static_cast<long>(i), lines[i]);
      break;
    }
  }
  const fs::path path = dir_ / "doubled.flight.txt";
  write_file(path, joined(lines));
  tmux.start(80, 25,
             std::string(DEPART_EXECUTABLE) + " --replay " + path.string() + "; echo $? > " +
                 (dir_ / "status").string() + "; sleep 30");
  // The briefing takes ten seconds before the first key: up to three waits of 15 s.
  const auto over = [&] { return fs::exists(dir_ / "status"); };
  for (int wait = 0; wait < 3 && !over(); ++wait) tmux.wait_for(over);
  ASSERT_TRUE(over()) << tmux.capture();
  EXPECT_EQ(read_file(dir_ / "status"), "1\n");
  EXPECT_NE(tmux.capture().find("depart: replay of"), std::string::npos) << tmux.capture();
}

TEST_F(ReplayFaults, AFlightStoppedWhilePausedReplaysToItsLastCycleAndNoFurther) {
  const fs::path path = dir_ / "paused.flight.txt";
  // Quit while paused: the recording has no end, and its last cycle is the one before P.
  const BatchRun flown = run_batch(SKYROUTE_EXECUTABLE, {"--headless", "--record", path.string()},
                                   "run 7.3\nkey P\nrun 3\nstatus\nquit\n", Stderr::kMerged);
  ASSERT_EQ(flown.status, 0) << flown.output;
  ASSERT_NE(flown.output.find("paused=1"), std::string::npos) << flown.output;
  const BatchRun replayed = run_batch(
      SKYROUTE_EXECUTABLE, {"--headless", "--replay", path.string()}, "status\n", Stderr::kMerged);
  EXPECT_EQ(replayed.status, 0) << replayed.output;
  EXPECT_NE(replayed.output.find("cut short"), std::string::npos) << replayed.output;
  EXPECT_EQ(status_cycle(replayed), status_cycle(flown)) << flown.output << replayed.output;
}

TEST_F(ReplayFaults, HostileFilesAreRefusedInOneLineBeforeTheyAreReadWhole) {
  const std::string header =
      "airliner-recording 1\nversion 0.1.0\nstart 2026-12-13 10:00:00 pace 5\n";
  const fs::path big = dir_ / "big.flight.txt";
  write_file(big, header);
  fs::resize_file(big, recorder::kMaxRecordingBytes + 1);  // sparse: costs no disk
  const fs::path long_line = dir_ / "long_line.flight.txt";
  write_file(long_line, header + "program depart\nc 0 0 " + std::string(4096, '1') + "\n");
  const fs::path endless = dir_ / "endless.flight.txt";
  write_file(endless, std::string(3 * recorder::kMaxLineBytes, 'x'));
  const fs::path many = dir_ / "many.flight.txt";
  {
    std::ofstream out(many, std::ios::binary);
    out << header << "program depart\n";
    for (std::size_t i = 0; i <= recorder::kMaxRecords; ++i) out << "p 1 1\n";
  }
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/dev/zero", "not a flight recording"},
      {"/dev/urandom", "not a flight recording"},
      {dir_.string(), "is a directory"},
      {big.string(), "larger than any flight recording"},
      {long_line.string(), ":5: a line longer than any record"},
      {many.string(), "more records than any flight"},
      {endless.string(), ":1: not a flight recording"},
      {fifo.string(), "too short for a flight recording"},
  };
  for (const auto& [file, why] : cases) {
    SCOPED_TRACE(file);
    const BatchRun run =
        run_batch(SKYROUTE_EXECUTABLE, {"--headless", "--replay", file}, "", Stderr::kMerged);
    EXPECT_EQ(run.status, 2) << run.output;
    ASSERT_EQ(run.lines.size(), 1u) << run.output;
    EXPECT_NE(run.lines[0].find(why), std::string::npos) << run.output;
  }
}

TEST_F(ReplayFaults, ValuesTheRecorderNeverWritesAreMalformedAndShownSafely) {
  const std::string magic = "airliner-recording 1\n";
  const std::string version = "version 0.1.0\n";
  const std::string start = "start 2026-12-13 10:00:00 pace 5\n";
  const std::string program = "program skyroute\nc 0 0 10:00:00\n";
  struct Case {
    std::string text, why;
  };
  const std::vector<Case> cases = {
      {magic + version + "start 2026-13-45 10:00:00 pace 5\n", ":3: expected \"start"},
      {magic + version + "start 2026-02-29 10:00:00 pace 5\n", ":3: expected \"start"},
      {magic + "version 0.1\x1b]0;owned\x07\n", ":2: expected \"version"},
      {magic + version + start + program + "end 5 ended zzzzzzzzzzzzzzzz\n", ":6: expected \"end"},
      {magic + version + start + program + "r 1 0\n", ":6: a rate is 1, 2, 4, 8 or 16"},
      {magic + version + start + program + "r 1 3\n", ":6: a rate is"},
      {magic + version + start + program + "p 1 16\n", ":6: a pause begins"},
      {magic + version + start + program + "k 1 4142\n", ":6: not a key"},
      {magic + version + start + program + "taken 1 DB699A5975E9652E\n", ":6: expected \"taken"},
      {magic + version + start + program + "taken 1\n", ":6: expected a record kind"},
      {magic + version + start + program + "\x1b[2J\x1b]0;owned\x07 1 2\n",
       ":6: unknown record \"\\x1b[2J\\x1b]0;owned\\x07\""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const fs::path path = dir_ / ("malformed_" + std::to_string(n++) + ".flight.txt");
    write_file(path, c.text);
    const BatchRun run = run_batch(SKYROUTE_EXECUTABLE, {"--headless", "--replay", path.string()},
                                   "", Stderr::kMerged);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find(path.string() + c.why), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;
  }
  // The leap day of a leap year is a date.
  const fs::path leap = dir_ / "leap.flight.txt";
  write_file(leap, magic + version + "start 2028-02-29 10:00:00 pace 5\n");
  std::string error;
  EXPECT_TRUE(recorder::load(leap, error)) << error;
}

TEST_F(ReplayFaults, WhatWasFlownBeforeAPromptIsOnDiskWhileThePromptWaits) {
  console::testing::TmuxSession tmux;
  if (!tmux.available()) GTEST_SKIP() << "tmux is not installed";
  // exec: the pane's process is the program itself, to be killed by its own id.
  tmux.start(80, 25,
             "XDG_DATA_HOME=" + dir_.string() + " exec " + SKYROUTE_EXECUTABLE + " --pace 5");
  ASSERT_TRUE(tmux.wait_for_text("CLOCK")) << tmux.capture();
  tmux.send_keys("V");
  ASSERT_TRUE(tmux.wait_for_text("VOR FREQ ?")) << tmux.capture();
  const fs::path flights = dir_ / "airliner" / "flights";
  std::vector<fs::path> recordings;
  for (const auto& entry : fs::directory_iterator(flights)) recordings.push_back(entry.path());
  ASSERT_EQ(recordings.size(), 1u);
  // The key that opened the prompt is written out before the wait, and the flight up to it
  // replays; kill -9 leaves no chance to write anything more.
  const bool written = tmux.wait_for(
      [&] { return std::regex_search(read_file(recordings[0]), std::regex("\nk [0-9]+ 56\n")); });
  const int pid = tmux.pane_pid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  EXPECT_TRUE(written) << read_file(recordings[0]);
  const BatchRun replayed =
      run_batch(SKYROUTE_EXECUTABLE, {"--headless", "--replay", recordings[0].string()}, "status\n",
                Stderr::kMerged);
  EXPECT_EQ(replayed.status, 0) << replayed.output;
  EXPECT_NE(replayed.output.find("cut short"), std::string::npos) << replayed.output;
}

}  // namespace

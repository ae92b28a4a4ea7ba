// Taking the controls from a replay, through the programs themselves: the flight goes on from
// the cycle taken, is recorded as a flight of its own that replays to the same last screen,
// and its logbook row says where it came from.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/clock.h"
#include "console/testing/files.h"
#include "console/testing/headless_process.h"
#include "console/testing/reference_flights.h"
#include "console/testing/scoped_environment.h"
#include "console/testing/temporary_folder.h"
#include "console/testing/tmux_session.h"
#include "logbook/tests/test_support.h"
#include "recorder/recording.h"

namespace {

namespace fs = std::filesystem;
using console::testing::BatchRun;
using console::testing::read_file;
using console::testing::reference_start;
using console::testing::run_batch;
using console::testing::Stderr;

// The answers of a batch from line `first` on: `count` lines.
std::string lines_of(const BatchRun& run, std::size_t first, std::size_t count) {
  std::string text;
  for (std::size_t i = first; i < first + count && i < run.lines.size(); ++i) {
    text += run.lines[i] + "\n";
  }
  return text;
}

recorder::Recording loaded(const fs::path& path) {
  std::string error;
  auto recording = recorder::load(path, error);
  EXPECT_TRUE(recording) << error;
  return recording.value_or(recorder::Recording{});
}

// The records as the file holds them, one text each, for comparing a beginning with the
// recording it came from.
std::vector<std::string> records_text(const recorder::Recording& recording) {
  std::vector<std::string> out;
  for (const recorder::Record& r : recording.records) {
    out.push_back(std::to_string(r.kind) + " " + std::to_string(r.cycle) + " " +
                  std::to_string(r.number) + " " + recorder::to_hex(r.text) + " " +
                  std::to_string(r.digest));
  }
  return out;
}

// The clock goes on from the recording's last reading without a jump: the first reading
// flown is that one or the next second.
void expect_clock_goes_on(const recorder::Recording& own) {
  const recorder::Record* before = nullptr;
  const recorder::Record* after = nullptr;
  bool taken = false;
  for (const recorder::Record& record : own.records) {
    if (record.kind == recorder::Record::kTaken) taken = true;
    if (record.kind != recorder::Record::kClock) continue;
    if (!taken) before = &record;
    if (taken && after == nullptr) after = &record;
  }
  ASSERT_TRUE(before != nullptr && after != nullptr);
  const float step = console::elapsed_s(console::clock_to_seconds(after->text),
                                        console::clock_to_seconds(before->text));
  EXPECT_GE(step, 0.0f) << before->text << " then " << after->text;
  EXPECT_LE(step, 1.0f) << before->text << " then " << after->text;
}

class Takeover : public ::testing::Test {
 protected:
  // The 112.8 reference flight recorded headless (logged as flight 1).
  fs::path record_reference_flight() {
    const fs::path path = dir_ / "reference.txt";
    const std::string plan =
        read_file(std::string(AIRLINER_SOURCE_DIR) + "/flights/station_112_8.flight");
    const BatchRun run = run_batch(
        DEPART_EXECUTABLE,
        {"--headless", "--start", reference_start("station_112_8"), "--record", path.string()},
        plan + "\nstatus\n");
    EXPECT_NE(run.output.find("program=SKYROUTE ended=1"), std::string::npos) << run.output;
    return path;
  }
  // SKYROUTE from its start, 112.8 tuned, `seconds` of the cruise; the driver then quits, so
  // the recording is cut short. Its clock is not the one a replay starts with.
  fs::path record_cruise(const std::string& name, int seconds) {
    const fs::path path = dir_ / name;
    const BatchRun run = run_batch(SKYROUTE_EXECUTABLE,
                                   {"--headless", "--start", "09:30:00", "--record", path.string()},
                                   "keys V\ntype 112.8\nrun " + std::to_string(seconds) + "\n");
    EXPECT_EQ(run.status, 0) << run.output;
    return path;
  }
  std::string logbook_value(const std::string& sql) {
    return logbook::testing::query_value(dir_ / "airliner" / "logbook.sqlite", sql);
  }

  console::testing::TemporaryFolder folder_{"airliner-takeover"};
  const fs::path dir_ = folder_.path();
  const console::testing::ScopedEnvironment data_home_{"XDG_DATA_HOME", dir_.string()};
};

// Mid-cruise, headless: the driver takes the controls at a cycle, flies into the ground, and
// the new recording replays to that very screen. It begins with the replay's records before
// the cycle taken, exactly, and names the cycle and the recording.
TEST_F(Takeover, AFlightTakenOverMidCruiseReplaysToItsOwnEnd) {
  const fs::path source = record_reference_flight();
  const fs::path taken = dir_ / "taken.txt";
  const BatchRun flown = run_batch(DEPART_EXECUTABLE,
                                   {"--headless", "--replay", source.string(),
                                    "--take-at=skyroute:1000", "--record", taken.string()},
                                   "status\nkeys 8888\nrun 60\nstatus\nscreen\n", Stderr::kMerged);
  ASSERT_EQ(flown.status, 0) << flown.output;
  ASSERT_EQ(flown.lines.size(), 2u + 26) << flown.output;
  // The driver is asked as the first cycle flown begins: the replay has run the one before.
  EXPECT_EQ(flown.lines[0].rfind("program=SKYROUTE ended=0 waiting=0 clock=", 0), 0u);
  EXPECT_NE(flown.lines[0].find(" cycle=999"), std::string::npos) << flown.lines[0];
  EXPECT_EQ(flown.lines[1].rfind("program=SKYROUTE ended=1 ", 0), 0u) << flown.lines[1];
  EXPECT_NE(flown.output.find("A CRASH HAS OCCURRED"), std::string::npos) << flown.output;

  // The replay of the new flight ends as it did: the same last screen (the replay checks the
  // digest of its end record too, and would exit 1).
  const BatchRun replayed = run_batch(DEPART_EXECUTABLE, {"--headless", "--replay", taken.string()},
                                      "status\nscreen\n", Stderr::kMerged);
  ASSERT_EQ(replayed.status, 0) << replayed.output;
  EXPECT_EQ(replayed.lines[0], flown.lines[1]);
  EXPECT_EQ(lines_of(replayed, 1, 26), lines_of(flown, 2, 26));

  const recorder::Recording original = loaded(source);
  const recorder::Recording own = loaded(taken);
  std::size_t taken_at = 0;
  while (taken_at < own.records.size() && own.records[taken_at].kind != recorder::Record::kTaken) {
    ++taken_at;
  }
  ASSERT_LT(taken_at, own.records.size());
  EXPECT_EQ(own.records[taken_at].cycle, 1000);
  EXPECT_EQ(own.records[taken_at].digest, original.digest);
  const auto own_text = records_text(own);
  const auto original_text = records_text(original);
  ASSERT_LT(taken_at, original_text.size());
  EXPECT_EQ(std::vector<std::string>(own_text.begin(), own_text.begin() + taken_at),
            std::vector<std::string>(original_text.begin(), original_text.begin() + taken_at));
  // The next record of the original is of the cycle taken or later: nothing before it is left.
  EXPECT_GE(original.records[taken_at].cycle, 1000);
  expect_clock_goes_on(own);

  // The logbook: the reference flight, then this one, taken over.
  EXPECT_EQ(logbook_value("SELECT count(*) FROM flights"), "2");
  EXPECT_EQ(logbook_value("SELECT origin || '|' || origin_recording || '|' || origin_cycle || '|' "
                          "|| programs || '|' || ending FROM flights WHERE id = 2"),
            "taken over|" + recorder::digest_text(original.digest) + "|1000|DEPART+SKYROUTE|crash");
  EXPECT_EQ(logbook_value("SELECT origin FROM flights WHERE id = 1"), "");
}

// Where a recording cut short runs out, the flight goes on: with --take-at=end by itself, and
// at the driver's "take" where the replay has stopped.
TEST_F(Takeover, ARecordingCutShortIsFlownOnFromItsEnd) {
  const fs::path source = record_cruise("cruise.txt", 20);
  const recorder::Recording original = loaded(source);
  const std::int64_t last_cycle = original.records.back().cycle;
  const struct {
    const char* how;
    std::vector<std::string> options;
    std::string commands;
  } kWays[] = {
      {"--take-at=end", {"--take-at=end"}, ""},
      {"the take command", {}, "screen\ntake\n"},
  };
  for (const auto& way : kWays) {
    SCOPED_TRACE(way.how);
    const fs::path taken = dir_ / (std::string(way.options.empty() ? "command" : "end") + ".txt");
    std::vector<std::string> args = {"--headless", "--replay", source.string(), "--record",
                                     taken.string()};
    args.insert(args.end(), way.options.begin(), way.options.end());
    const BatchRun flown =
        run_batch(SKYROUTE_EXECUTABLE, args, way.commands + "keys 8888\nrun 90\nstatus\nscreen\n");
    ASSERT_EQ(flown.status, 0) << flown.output;
    if (way.options.empty()) {
      // Row 25 of the stopped replay names the key that takes the controls.
      ASSERT_GT(flown.lines.size(), 25u) << flown.output;
      EXPECT_EQ(flown.lines[24].rfind("REPLAY - T takes the controls", 0), 0u) << flown.output;
    }
    EXPECT_NE(flown.output.find("program=SKYROUTE ended=1 "), std::string::npos) << flown.output;
    EXPECT_NE(flown.output.find("A CRASH HAS OCCURRED"), std::string::npos) << flown.output;
    const recorder::Recording own = loaded(taken);
    bool named = false;
    for (const recorder::Record& record : own.records) {
      if (record.kind != recorder::Record::kTaken) continue;
      named = true;
      EXPECT_EQ(record.cycle, last_cycle + 1);
      EXPECT_EQ(record.digest, original.digest);
    }
    EXPECT_TRUE(named);
    expect_clock_goes_on(own);
    const BatchRun replayed =
        run_batch(SKYROUTE_EXECUTABLE, {"--headless", "--replay", taken.string()}, "screen\n",
                  Stderr::kMerged);
    EXPECT_EQ(replayed.status, 0) << replayed.output;
    EXPECT_NE(flown.output.find(lines_of(replayed, 0, 24)), std::string::npos) << replayed.output;
  }
}

// "take" is for a replay that has stopped; a flight of its own has nothing to take.
TEST_F(Takeover, TakeIsAnErrorWhereNoReplayWaits) {
  const BatchRun run = run_batch(SKYROUTE_EXECUTABLE, {"--headless"}, "take\nstatus\n");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.lines.at(0), "error: take: no replay waits to be taken over");
}

// Bad options are one line and exit status 2.
TEST_F(Takeover, BadTakeoverOptionsAreRefusedInOneLine) {
  const fs::path source = record_cruise("cruise.txt", 5);
  const struct {
    const char* executable;
    std::vector<std::string> args;
    const char* says;
  } kCases[] = {
      {SKYROUTE_EXECUTABLE, {"--replay", source.string(), "--take-at=0"}, "'--take-at' needs"},
      {SKYROUTE_EXECUTABLE, {"--replay", source.string(), "--take-at=soon"}, "not 'soon'"},
      {SKYROUTE_EXECUTABLE, {"--replay", source.string(), "--take-at=concorde:5"}, "'--take-at'"},
      {SKYROUTE_EXECUTABLE, {"--take-at=end"}, "'--take-at' goes with '--replay'"},
      {SKYROUTE_EXECUTABLE, {"--retry=0"}, "'--retry' needs a flight's number"},
      {SKYROUTE_EXECUTABLE, {"--retry=1", "--replay", source.string()}, "exclude each other"},
      {DEPART_EXECUTABLE, {"--retry=1"}, "'--retry' is SKYROUTE's"},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> args = c.args;
    args.push_back("--headless");
    const BatchRun run = run_batch(c.executable, args, "", Stderr::kMerged);
    SCOPED_TRACE(run.command);
    EXPECT_EQ(run.status, 2) << run.output;
    ASSERT_EQ(run.lines.size(), 1u) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}

}  // namespace

namespace {

using console::testing::TmuxSession;

bool wait_long(const std::function<bool()>& done, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

std::vector<std::string> rows_of(const std::string& text) {
  std::vector<std::string> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    line.erase(line.find_last_not_of(' ') + 1);
    rows.push_back(line);
  }
  return rows;
}

fs::path only_recording(const fs::path& data_home) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(data_home / "airliner" / "flights")) {
    found.push_back(entry.path());
  }
  EXPECT_EQ(found.size(), 1u);
  return found.empty() ? fs::path() : found.front();
}

// In an 80x25 terminal: row 25 says a replay runs and that T takes the controls; T takes them
// mid-cruise, the clock goes on from the recording's, the pilot flies into the ground, and the
// new flight's own recording replays to the screen the terminal was left with.
TEST_F(Takeover, TheTKeyTakesTheControlsOfATerminalReplay) {
  TmuxSession tmux;
  if (!tmux.available()) GTEST_SKIP() << "tmux is not installed";
  const fs::path source = record_cruise("cruise.txt", 120);
  tmux.start(80, 25,
             std::string(SKYROUTE_EXECUTABLE) + " --replay " + source.string() + "; echo $? > " +
                 (tmux.dir() / "status").string() + "; sleep 60");
  ASSERT_TRUE(tmux.wait_for_text("REPLAY - T takes the controls")) << tmux.capture();
  tmux.send_keys("T");
  ASSERT_TRUE(tmux.wait_for([&] {
    const auto rows = rows_of(tmux.capture());
    return rows.size() >= 25 && rows[24].empty();
  })) << tmux.capture();
  // The recording's clock (it began at 09:30:00), not the computer's.
  EXPECT_NE(rows_of(tmux.capture())[0].find("09:30:"), std::string::npos) << tmux.capture();
  tmux.send_keys("8888");
  ASSERT_TRUE(wait_long([&] { return fs::exists(tmux.dir() / "status"); }, 90)) << tmux.capture();
  EXPECT_EQ(tmux.read_file("status"), "0\n");
  const std::vector<std::string> left = rows_of(tmux.capture());
  ASSERT_GE(left.size(), 24u);
  EXPECT_NE(tmux.capture().find("A CRASH HAS OCCURRED"), std::string::npos) << tmux.capture();

  const fs::path own = only_recording(tmux.data_home());
  const BatchRun replayed = run_batch(SKYROUTE_EXECUTABLE, {"--headless", "--replay", own.string()},
                                      "screen\n", Stderr::kMerged);
  ASSERT_EQ(replayed.status, 0) << replayed.output;
  const std::vector<std::string> shown = rows_of(replayed.output);
  ASSERT_GE(shown.size(), 24u) << replayed.output;
  for (int row = 0; row < 24; ++row) EXPECT_EQ(left[row], shown[row]) << "row " << row + 1;

  const console::testing::ScopedEnvironment pane_data("XDG_DATA_HOME", tmux.data_home().string());
  const BatchRun table = run_batch(SKYROUTE_EXECUTABLE, {"--logbook"}, "");
  EXPECT_NE(table.output.find("crash         T"), std::string::npos) << table.output;
}

// The line after `label` in what the terminal was sent, up to its end.
std::string printed_after(const std::string& output, const std::string& label) {
  const auto at = output.rfind(label);
  if (at == std::string::npos) return "";
  const auto begin = at + label.size();
  std::string line = output.substr(begin, output.find('\n', begin) - begin);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// After a crash on final in a terminal where skyroute is not on PATH (as after scripts/play),
// the commands under the debrief run as printed: the landing report, and the retry, which
// replays to a minute before the gate and hands the terminal the controls.
TEST_F(Takeover, TheCommandsUnderTheDebriefRunAsPrinted) {
  TmuxSession tmux;
  if (!tmux.available()) GTEST_SKIP() << "tmux is not installed";
  const console::testing::ScopedEnvironment pane_data("XDG_DATA_HOME", tmux.data_home().string());
  fs::create_directories(tmux.data_home());
  const fs::path source = record_reference_flight();  // flight 1
  const std::string status = (tmux.dir() / "status").string();
  tmux.start(80, 25,
             "PATH=/usr/bin:/bin " + std::string(DEPART_EXECUTABLE) + " --replay " +
                 source.string() + " --take-at=skyroute:2000; echo $? > " + status + "; sleep 60");
  tmux.record_output("sent.txt");
  ASSERT_TRUE(tmux.wait_for_text("COMPASS")) << tmux.capture();
  tmux.send_keys("8888");
  ASSERT_TRUE(wait_long([&] { return fs::exists(status); }, 90)) << tmux.capture();
  EXPECT_EQ(tmux.read_file("status"), "0\n");
  ASSERT_TRUE(tmux.wait_for([&] {
    return tmux.read_file("sent.txt").find("--retry=2") != std::string::npos;
  })) << tmux.capture();
  const std::string sent = tmux.read_file("sent.txt");
  const std::string report = printed_after(sent, "The landing report: ");
  const std::string retry =
      printed_after(sent, "The approach again, from a minute before the gate: ");
  EXPECT_EQ(report, std::string(SKYROUTE_EXECUTABLE) + " --logbook-report=2") << sent;
  EXPECT_EQ(retry, std::string(SKYROUTE_EXECUTABLE) + " --retry=2") << sent;

  // Run as printed by a shell that knows no skyroute.
  std::string drawn;
  FILE* shell = popen(("PATH=/usr/bin:/bin " + report + " 2>&1").c_str(), "r");
  ASSERT_NE(shell, nullptr);
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, shell)) > 0;)
    drawn.append(buffer, n);
  EXPECT_EQ(pclose(shell), 0) << drawn;
  EXPECT_NE(drawn.find("RUNWAY PLAN"), std::string::npos) << drawn;

  // In a terminal of its own, with the same logbook.
  TmuxSession again;
  const std::string again_status = (again.dir() / "status").string();
  again.start(80, 25,
              "XDG_DATA_HOME=" + tmux.data_home().string() + " PATH=/usr/bin:/bin " + retry +
                  "; echo $? > " + again_status + "; sleep 60");
  ASSERT_TRUE(again.wait_for_text("COMPASS")) << again.capture();
  // Flying on from a minute before the gate (08:03:55 in the reference flight), in the
  // flight's time, with nothing on row 25.
  EXPECT_NE(rows_of(again.capture())[0].find("08:02:5"), std::string::npos) << again.capture();
  EXPECT_TRUE(rows_of(again.capture())[24].empty()) << again.capture();
  again.send_keys("8888");
  ASSERT_TRUE(wait_long([&] { return fs::exists(again_status); }, 90)) << again.capture();
  EXPECT_EQ(again.read_file("status"), "0\n");
  const BatchRun table = run_batch(SKYROUTE_EXECUTABLE, {"--logbook=1"}, "");
  EXPECT_NE(table.output.find("   3 "), std::string::npos) << table.output;
  EXPECT_NE(table.output.find("crash         T"), std::string::npos) << table.output;
}

}  // namespace

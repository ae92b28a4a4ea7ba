// The flight recorder in a real terminal (a tmux pane of 80x25), where the flight is recorded
// without being asked: it is written out at least once a second as it goes, so a program
// killed with kill -9 after more than a second without a key leaves a recording that replays
// headless to within a second of the kill.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console/testing/files.h"
#include "console/testing/headless_process.h"
#include "console/testing/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using console::testing::TmuxSession;

// "HH:MM:SS" as seconds since midnight; nothing unless it is one.
std::optional<int> seconds_of(const std::string& text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  for (const std::size_t i : {0, 1, 3, 4, 6, 7}) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  return std::stoi(text.substr(0, 2)) * 3600 + std::stoi(text.substr(3, 2)) * 60 +
         std::stoi(text.substr(6, 2));
}

// SKYROUTE's clock readout, the time on its first row.
std::optional<int> shown_clock(TmuxSession& tmux) {
  const std::string capture = tmux.capture();
  const std::string row = capture.substr(0, capture.find('\n'));
  const auto at = row.find(':');
  if (at == std::string::npos || at < 2) return std::nullopt;
  return seconds_of(row.substr(at - 2, 8));
}

using console::testing::read_file;
// The value of `name=` in a driver's status line.
std::string status_field(const std::string& status, const std::string& name) {
  std::istringstream words(status);
  for (std::string word; words >> word;) {
    if (word.rfind(name + "=", 0) == 0) return word.substr(name.size() + 1);
  }
  return "";
}

TEST(TerminalRecording, AFlightKilledAfterASecondWithoutKeysReplaysToWithinASecondOfTheKill) {
  TmuxSession tmux;
  if (!tmux.available()) return;  // the session has failed the test
  // The shell gives the program its own process id, for the kill.
  const fs::path pid_file = tmux.dir() / "pid";
  tmux.start(80, 25,
             "echo $$ > " + pid_file.string() + "; exec " + SKYROUTE_EXECUTABLE +
                 " --pace 1 --start 12:00:00");
  ASSERT_TRUE(tmux.wait_for([&] { return shown_clock(tmux).has_value(); })) << tmux.capture();
  ASSERT_TRUE(tmux.wait_for_file("pid"));
  const int pid = std::stoi(tmux.read_file("pid"));

  // Fly: less thrust, then more, each shown before the next.
  for (const char* key : {"S", "F"}) {
    const std::string before = tmux.capture();
    tmux.send_keys(key);
    ASSERT_TRUE(tmux.wait_for([&] { return tmux.capture() != before; })) << key;
  }
  // A key's cycle and the next run at once, and the cycles after them come a period apart
  // from there. Then no key for some seconds, until the clock has
  // gone up one second at a time three times (so cycles come one a second again), and at
  // once after the third: the program is stopped right after a cycle, so that the screen
  // shows the last moment it flew, and killed.
  std::optional<int> shown = shown_clock(tmux);
  int steps = 0;
  ASSERT_TRUE(tmux.wait_for([&] {
    const auto now = shown_clock(tmux);
    if (!now || !shown || *now == *shown) return false;
    steps = *now == *shown + 1 ? steps + 1 : 0;
    shown = now;
    return steps == 3;
  })) << tmux.capture();
  ASSERT_EQ(::kill(pid, SIGSTOP), 0);
  const auto killed_at = shown_clock(tmux);
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  ASSERT_TRUE(killed_at.has_value()) << tmux.capture();

  // The recording, under the pane's XDG_DATA_HOME.
  std::vector<fs::path> recordings;
  for (const auto& entry : fs::directory_iterator(tmux.data_home() / "airliner" / "flights")) {
    recordings.push_back(entry.path());
  }
  ASSERT_EQ(recordings.size(), 1u);
  const auto replay = console::testing::run_batch(
      SKYROUTE_EXECUTABLE, {"--headless", "--replay", recordings[0].string()}, "status\n",
      console::testing::Stderr::kMerged);
  EXPECT_EQ(replay.status, 0) << replay.output;
  EXPECT_NE(replay.output.find("the recording ends here: it was cut short"), std::string::npos)
      << replay.output;
  ASSERT_FALSE(replay.lines.empty());
  const std::string status = replay.lines.back();
  EXPECT_EQ(status.rfind("program=SKYROUTE ended=0 ", 0), 0u) << replay.output;
  const auto replayed_to = seconds_of(status_field(status, "clock"));
  ASSERT_TRUE(replayed_to.has_value()) << replay.output;
  EXPECT_GE(*replayed_to, *killed_at - 1)
      << "killed at " << *killed_at << " s; the recording replays to " << *replayed_to << " s:\n"
      << read_file(recordings[0]);
  EXPECT_LE(*replayed_to, *killed_at) << replay.output;
  // At one cycle a second the cycles tell the same.
  EXPECT_GE(std::stoi(status_field(status, "cycle")), *killed_at - 12 * 3600 - 1) << status;
}

}  // namespace

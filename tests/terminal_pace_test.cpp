// How soon SKYROUTE shows things in a real terminal (a tmux pane of 80x25), at one cycle a
// second so that a wait for a whole cycle shows in the clock readout: the complete panel
// right after the start, and a key's effect right after the key, although the readouts show
// a key only in the cycle after the one that reads it.
//
// Both are told by the program's own clock rather than by how soon the pane shows them, so
// that a busy machine, which slows the pane, does not fail them: a cycle that waited for its
// period reads a later second. The real times are measured by scripts/bench (startup.py,
// key_latency.py).

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "console/testing/tmux_session.h"

namespace {

using console::testing::TmuxSession;

// The character of the pane at `row` and `column` (1-based; ASCII cells only) in `pane`.
char pane_char(const std::string& pane, int row, int column) {
  std::size_t at = 0;
  for (int r = 1; r < row; ++r) {
    at = pane.find('\n', at);
    if (at == std::string::npos) return ' ';
    ++at;
  }
  const std::size_t end = pane.find('\n', at);
  const std::string line = pane.substr(at, end == std::string::npos ? end : end - at);
  return column <= static_cast<int>(line.size()) ? line[column - 1] : ' ';
}

// The clock readout (row 1) of `pane` in seconds since midnight; nothing when not shown.
std::optional<int> clock_of(const std::string& pane) {
  std::smatch found;
  const std::string row = pane.substr(0, pane.find('\n'));
  if (!std::regex_search(row, found, std::regex("(\\d\\d):(\\d\\d):(\\d\\d)"))) {
    return std::nullopt;
  }
  return std::stoi(found[1]) * 3600 + std::stoi(found[2]) * 60 + std::stoi(found[3]);
}

constexpr int kStart = 12 * 3600;  // --start 12:00:00

TEST(TerminalPace, TheFirstReadoutsComeWithThePanel) {
  TmuxSession tmux;
  if (!tmux.available()) return;  // the session has failed the test
  // The program starts once the pane's output is being recorded.
  const std::string go = (tmux.dir() / "go").string();
  tmux.start(80, 25,
             "while [ ! -e " + go + " ]; do sleep 0.01; done; exec " + SKYROUTE_EXECUTABLE +
                 " --pace 1 --start 12:00:00");
  tmux.record_output("output");
  std::ofstream(go) << "go\n";
  ASSERT_TRUE(tmux.wait_for([&] {
    const std::string sent = tmux.read_file("output");
    return sent.find("COMPASS") != std::string::npos &&
           std::regex_search(sent, std::regex("12:00:0\\d"));
  })) << tmux.capture();
  // The clock readout is drawn whole the first time, then only the digits that change: the
  // first time it is drawn is the first cycle, which runs at once and reads the start's
  // second. Had it waited for its period, it would read 12:00:01.
  const std::string sent = tmux.read_file("output");
  std::smatch first;
  ASSERT_TRUE(std::regex_search(sent, first, std::regex("12:00:0\\d")));
  EXPECT_EQ(first.str(), "12:00:00");
  EXPECT_LT(sent.find("COMPASS"), static_cast<std::size_t>(first.position()))
      << "the panel comes first";
}

TEST(TerminalPace, AKeyShowsWithoutWaitingForTheCycles) {
  TmuxSession tmux;
  if (!tmux.available()) return;  // the session has failed the test
  tmux.start(80, 25, std::string(SKYROUTE_EXECUTABLE) + " --pace 1 --start 12:00:00; sleep 30");
  ASSERT_TRUE(tmux.wait_for([&] { return clock_of(tmux.capture()).has_value(); }))
      << tmux.capture();
  // The thrust marker ('>' in column 12) stands on the row of the throttle position.
  constexpr int kMarkerColumn = 12;
  int row = 0;
  const std::string pane = tmux.capture();
  for (int r = 2; r <= 8 && row == 0; ++r) {
    if (pane_char(pane, r, kMarkerColumn) == '>') row = r;
  }
  ASSERT_NE(row, 0) << pane;
  ASSERT_LT(row, 7) << "the throttle starts at IDLE:\n" << pane;
  // Several keys, each at a different point of the cycle: right after a cycle has drawn its
  // clock (the next one after a key's two cycles comes a period after them), then a
  // tenth, a half, seven tenths of the period later. The key's cycle and the next one run at
  // once, within the same second; had they waited for their periods, the effect would come
  // two seconds later.
  const int phases_ms[] = {100, 500, 700};
  for (int attempt = 0; attempt < 3; ++attempt) {
    const auto shown = clock_of(tmux.capture());
    ASSERT_TRUE(tmux.wait_for([&] { return clock_of(tmux.capture()) != shown; })) << tmux.capture();
    std::this_thread::sleep_for(std::chrono::milliseconds(phases_ms[attempt]));
    const auto before = clock_of(tmux.capture());
    ASSERT_TRUE(before.has_value());
    tmux.send_keys(attempt % 2 == 0 ? "S" : "F");
    const int to = attempt % 2 == 0 ? row + 1 : row;
    std::string after;
    ASSERT_TRUE(tmux.wait_for([&] {
      after = tmux.capture();
      return pane_char(after, to, kMarkerColumn) == '>';
    })) << "key "
        << attempt << ":\n"
        << tmux.capture();
    const auto effect = clock_of(after);
    ASSERT_TRUE(effect.has_value()) << after;
    // A second to spare for a busy machine, which may deliver the key late.
    EXPECT_LE(*effect - *before, 1) << "key " << attempt << " sent at " << *before - kStart
                                    << " s showed at " << *effect - kStart << " s:\n"
                                    << after;
  }
}

}  // namespace

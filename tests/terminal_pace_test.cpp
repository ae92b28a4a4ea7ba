// How soon SKYROUTE shows things in a real terminal (a tmux pane of 80x25), at one cycle a
// second so that a wait for a whole cycle stands out from the time the pane takes to show
// output: the complete panel right after the start, and a key's effect right after the key,
// although the readouts show a key only in the cycle after the one that reads it.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "console/testing/tmux_session.h"

namespace {

using console::testing::TmuxSession;
using Clock = std::chrono::steady_clock;

// Well under the one-second cycle, well over what the pane needs on a busy machine.
constexpr auto kPrompt = std::chrono::milliseconds(700);

// The character of the pane at `row` and `column` (1-based; ASCII cells only).
char pane_char(TmuxSession& tmux, int row, int column) {
  const std::string pane = tmux.capture();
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

// How long until `done` holds, polling the pane as fast as tmux answers; nothing after 5 s.
template <typename Done>
std::optional<Clock::duration> time_until(Done done) {
  const auto start = Clock::now();
  while (Clock::now() - start < std::chrono::seconds(5)) {
    if (done()) return Clock::now() - start;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return std::nullopt;
}

long long in_ms(Clock::duration d) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

class TerminalPace : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_.available()) FAIL();  // the session has said why
    tmux_.start(80, 25, std::string(SKYROUTE_EXECUTABLE) + " --pace 1 --start 12:00:00; sleep 30");
  }
  TmuxSession tmux_;
};

TEST_F(TerminalPace, TheReadoutsFollowThePanelAtOnce) {
  // The start-up draws the labels; the first cycle's readouts (the clock among them) follow.
  ASSERT_TRUE(tmux_.wait_for_text("COMPASS")) << tmux_.capture();
  const auto took =
      time_until([&] { return tmux_.capture().find("12:00:0") != std::string::npos; });
  ASSERT_TRUE(took.has_value()) << tmux_.capture();
  EXPECT_LT(*took, kPrompt) << "the readouts came " << in_ms(*took) << " ms after the panel";
}

TEST_F(TerminalPace, AKeyShowsWithoutWaitingForTheCycles) {
  // The thrust marker ('>' in column 12) stands on the row of the throttle position.
  ASSERT_TRUE(tmux_.wait_for_text("12:00:0")) << tmux_.capture();
  constexpr int kMarkerColumn = 12;
  int row = 0;
  for (int r = 2; r <= 8 && row == 0; ++r) {
    if (pane_char(tmux_, r, kMarkerColumn) == '>') row = r;
  }
  ASSERT_NE(row, 0) << tmux_.capture();
  ASSERT_LT(row, 7) << "the throttle starts at IDLE:\n" << tmux_.capture();
  // Several keys, each at a different point of the cycle.
  for (int attempt = 0; attempt < 3; ++attempt) {
    tmux_.send_keys(attempt % 2 == 0 ? "S" : "F");
    const int to = attempt % 2 == 0 ? row + 1 : row;
    const auto took = time_until([&] { return pane_char(tmux_, to, kMarkerColumn) == '>'; });
    ASSERT_TRUE(took.has_value()) << "key " << attempt << ":\n" << tmux_.capture();
    EXPECT_LT(*took, kPrompt) << "key " << attempt << " showed after " << in_ms(*took) << " ms";
    std::this_thread::sleep_for(std::chrono::milliseconds(2100 + 300 * attempt));
  }
}

}  // namespace

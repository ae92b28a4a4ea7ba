// The program itself, run headless as a user would drive it.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/testing/headless_process.h"

namespace {

using console::testing::ScreenDump;

// Runs the executable with the driver commands on its standard input; returns its output
// lines.
std::vector<std::string> run_headless(const std::string& commands) {
  const auto run = console::testing::run_batch(SKYROUTE_EXECUTABLE, {"--headless"}, commands);
  EXPECT_EQ(run.status, 0) << run.command;
  return run.lines;
}

class Output {
 public:
  explicit Output(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  std::string line() { return next_ < lines_.size() ? lines_[next_++] : "<end of output>"; }
  // A `screen` dump and the `attrs` dump after it.
  ScreenDump screen_and_attrs() {
    const auto text = dump();
    const auto attrs = dump();
    return ScreenDump(text, attrs);
  }

 private:
  // One screen or colour-map dump: 25 rows and ".".
  std::vector<std::string> dump() {
    std::vector<std::string> rows;
    for (int i = 0; i < 25; ++i) rows.push_back(line());
    EXPECT_EQ(line(), ".");
    return rows;
  }

  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

TEST(CoreHeadless, TypedFrequencyPromptAndTheWaitInOneTimeStep) {
  Output out(
      run_headless("cycles 1\n"
                   "key V\n"
                   "cycles 1\n"
                   "status\nscreen\nattrs\n"
                   "run 12\n"
                   "type 115.9\n"
                   "cycles 1\n"
                   "status\nscreen\nattrs\n"
                   "quit\n"));

  // Waiting at the prompt: the clock stands, the prompt shows in the reverse bar.
  EXPECT_EQ(out.line(), "program=SKYROUTE ended=0 waiting=1 clock=12:00:00 cycle=2");
  const ScreenDump waiting = out.screen_and_attrs();
  EXPECT_EQ(waiting.text(15, 56, 16), "VOR FREQ ?      ");
  EXPECT_EQ(waiting.attrs(15, 56, 16), std::string(11, '#') + ".....");
  EXPECT_EQ(waiting.text(2, 1, 6), "195480");

  // After typing: prompt erased to a reverse bar, the frequency shown, and the time step of
  // that cycle covered the 12 seconds of the wait (10 pounds a second, 12/60 of 6,704 fpm).
  EXPECT_EQ(out.line(), "program=SKYROUTE ended=0 waiting=0 clock=12:00:13 cycle=3");
  const ScreenDump typed = out.screen_and_attrs();
  EXPECT_EQ(typed.text(15, 56, 16), std::string(16, ' '));
  EXPECT_EQ(typed.attrs(15, 56, 17), std::string(16, '#') + ".");
  EXPECT_EQ(typed.text(12, 39, 9), "115.9 MHZ");
  EXPECT_EQ(typed.text(2, 1, 6), "195360");
  EXPECT_EQ(typed.text(5, 56, 6), " 3,241");
  EXPECT_EQ(out.line(), "<end of output>");
}

}  // namespace

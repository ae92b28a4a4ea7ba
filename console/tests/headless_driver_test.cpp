// The headless driver's protocol, through the demo program run as a separate process.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/testing/headless_process.h"
#include "console/testing/utf8_cells.h"

namespace {

using console::testing::BatchRun;

// `args` as typed after the program's name, split at the blanks. Usage and error messages go
// to standard error; they are read with the output.
BatchRun run_demo(const std::string& args, const std::string& input) {
  std::vector<std::string> words;
  std::istringstream in(args);
  for (std::string word; in >> word;) words.push_back(word);
  return console::testing::run_batch(CONSOLE_DEMO_PATH, words, input,
                                     console::testing::Stderr::kMerged);
}

// Characters, not bytes: box characters are several bytes of UTF-8.
std::size_t width(const std::string& text) {
  return console::testing::utf8_cells(text).size();
}

TEST(HeadlessDriver, ScreenAttrsAndStatus) {
  const BatchRun run = run_demo("--headless", "status\nscreen\nattrs\n");
  ASSERT_EQ(run.status, 0);
  const auto& out = run.lines;
  ASSERT_EQ(out.size(), 1u + 26u + 26u);
  EXPECT_EQ(out[0], "program=CONSOLE_DEMO ended=0 waiting=0 clock=12:00:00 cycle=0");
  for (int i = 1; i <= 25; ++i) EXPECT_EQ(width(out[i]), 80u) << "row " << i;
  EXPECT_EQ(out[1].substr(0, 12), "CONSOLE DEMO");
  EXPECT_EQ(out[3].substr(0, 16), "    ┌───");
  EXPECT_EQ(out[4].substr(0, 17), "    │    ┼↑");
  EXPECT_EQ(out[25].substr(0, 12), "ROW 25 STAYS");
  EXPECT_EQ(out[26], ".");
  EXPECT_EQ(out[27 + 7], std::string(20, '.') + std::string(6, '#') + std::string(54, '.'));
  EXPECT_EQ(out[52], ".");
}

TEST(HeadlessDriver, CyclesKeysTypedLinesAndTime) {
  const BatchRun run =
      run_demo("--headless --pace 4 --start 23:59:59",
               "keys y\ncycles 1\nstatus\nkey N\ncycles 1\nstatus\nrun 12\nstatus\n"
               "type 1E2\nkey <UP>\ncycles 1\nstatus\nscreen\n");
  ASSERT_EQ(run.status, 0);
  const auto& out = run.lines;
  ASSERT_GE(out.size(), 4u + 26u);
  EXPECT_EQ(out[0], "program=CONSOLE_DEMO ended=0 waiting=0 clock=23:59:59 cycle=1");
  EXPECT_EQ(out[1], "program=CONSOLE_DEMO ended=0 waiting=1 clock=00:00:00 cycle=2");
  // Time passes while the prompt waits for its line.
  EXPECT_EQ(out[2], "program=CONSOLE_DEMO ended=0 waiting=1 clock=00:00:12 cycle=2");
  EXPECT_EQ(out[3], "program=CONSOLE_DEMO ended=0 waiting=0 clock=00:00:12 cycle=3");
  EXPECT_EQ(out[4 + 11].substr(0, 16), "KEY 0  72       ");
  EXPECT_EQ(out[4 + 12].substr(0, 7), "GOT 100");
}

TEST(HeadlessDriver, PausesPassWholeUnderCyclesAndWaitForRunTime) {
  const BatchRun run =
      run_demo("--headless", "key P\ncycles 1\nstatus\nrun 1.9\nstatus\nrun 0.1\nstatus\n");
  ASSERT_EQ(run.status, 0);
  const auto& out = run.lines;
  ASSERT_EQ(out.size(), 3u);
  // The 2-second pause of the granted cycle passes whole; then 1.9 seconds make nine cycles
  // of 0.2 seconds, and the tenth waits until another 0.1 second completes its wait.
  EXPECT_EQ(out[0], "program=CONSOLE_DEMO ended=0 waiting=0 clock=12:00:02 cycle=1");
  EXPECT_EQ(out[1], "program=CONSOLE_DEMO ended=0 waiting=0 clock=12:00:04 cycle=10");
  EXPECT_EQ(out[2], "program=CONSOLE_DEMO ended=0 waiting=0 clock=12:00:04 cycle=11");
}

TEST(HeadlessDriver, EndOfProgramAndErrors) {
  const BatchRun run = run_demo(
      "--headless",
      "bogus\nkey <F11>\nkeys\ncycles -1\nrun 1e3\nscreen now\n screen\n\n   \n# comment\nkey Q\n"
      "cycles 5\nstatus\ncycles 1\nstatus\nquit\nstatus\n");
  ASSERT_EQ(run.status, 0);
  const auto& out = run.lines;
  ASSERT_EQ(out.size(), 9u);
  // Blank lines and comments answer nothing.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(out[i].rfind("error: ", 0), 0u) << out[i];
  EXPECT_EQ(out[7], "program=CONSOLE_DEMO ended=1 waiting=0 clock=12:00:00 cycle=1");
  EXPECT_EQ(out[8], out[7]) << "nothing runs after the end";
}

TEST(HeadlessDriver, KeysTypedAheadReachThePromptFirst) {
  // As from a keyboard: the keys after N are the typed line, Enter included.
  const BatchRun run = run_demo(
      "--headless", "keys N12\nkey <ENTER>\nkeys 7\ncycles 1\nstatus\nscreen\ncycles 1\nscreen\n");
  ASSERT_EQ(run.status, 0);
  const auto& out = run.lines;
  ASSERT_EQ(out.size(), 53u);
  EXPECT_EQ(out[0], "program=CONSOLE_DEMO ended=0 waiting=0 clock=12:00:00 cycle=1");
  EXPECT_EQ(out[1 + 11].substr(0, 15), "NUMBER ? 12    ");
  EXPECT_EQ(out[1 + 12].substr(0, 7), "GOT 12 ");
  // The key after the line is a key again: the next cycle reads it.
  EXPECT_EQ(out[27 + 11].substr(0, 7), "KEY 55 ");
}

TEST(HeadlessDriver, AnyClockOffsetIsTakenWithinADay) {
  const BatchRun run = run_demo("--headless --clock-offset 9223372036854775807", "status\n");
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.lines.size(), 1u);
  // 2^63 - 1 ns modulo one day is 23:47:16.854775807, so 12:00:00 reads 11:47:17.
  EXPECT_EQ(run.lines[0], "program=CONSOLE_DEMO ended=0 waiting=0 clock=11:47:17 cycle=0");
}

TEST(HeadlessDriver, HandOverContinuesInTheSameProcessAndClock) {
  const BatchRun run = run_demo("--headless", "key 7\ncycles 1\nkey C\ncycles 3\nstatus\nscreen\n");
  ASSERT_EQ(run.status, 0);
  const auto& out = run.lines;
  ASSERT_EQ(out.size(), 27u);
  // Two cycles of the first program, then two of the second, which counts its own cycles.
  EXPECT_EQ(out[0], "program=CONSOLE_DEMO ended=0 waiting=0 clock=12:00:01 cycle=2");
  EXPECT_EQ(out[1 + 11].substr(0, 4), "    ") << "the new program drew its own screen";

  const BatchRun missing = run_demo("--headless", "key X\ncycles 1\n");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("cannot start no_such_program"), std::string::npos)
      << missing.output;
}

TEST(CommandLine, HelpVersionAndBadOptions) {
  EXPECT_EQ(run_demo("--help", "").status, 0);
  EXPECT_NE(run_demo("--help", "").output.find("--pace N"), std::string::npos);
  EXPECT_EQ(run_demo("--version", "").status, 0);
  for (const char* bad :
       {"--pace 0", "--pace 61", "--pace x", "--start 25:00:00", "--frobnicate", "--pace"}) {
    const BatchRun run = run_demo(bad, "");
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_NE(run.output.find("usage:"), std::string::npos) << bad;
  }
  // Without a terminal and without --headless the program refuses to start.
  const BatchRun run = run_demo("", "");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("needs a terminal"), std::string::npos);
}

}  // namespace

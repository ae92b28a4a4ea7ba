// The headless driver's protocol, through the demo program run as a separate process.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/testing/headless_process.h"
#include "console/testing/temporary_folder.h"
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
      run_demo("--headless", "key D\ncycles 1\nstatus\nrun 1.9\nstatus\nrun 0.1\nstatus\n");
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
  ASSERT_EQ(out.size(), 10u);
  // Blank lines and comments answer nothing.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(out[i].rfind("error: ", 0), 0u) << out[i];
  EXPECT_EQ(out[7], "program=CONSOLE_DEMO ended=1 waiting=0 clock=12:00:00 cycle=1");
  EXPECT_EQ(out[8], "error: the flight is over ('cycles 1' was not carried out)");
  EXPECT_EQ(out[9], out[7]) << "nothing runs after the end";
}

TEST(HeadlessDriver, AfterTheEndNoTimeOrInputIsTaken) {
  const BatchRun run = run_demo("--headless",
                                "key Q\ncycles 1\nkey A\nkeys AB\ntype 5\n"
                                "cycles 1\nrun 1\nstatus\nscreen\n");
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.lines.size(), 5u + 1u + 26u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(run.lines[i].rfind("error: the flight is over", 0), 0u) << run.lines[i];
  }
  EXPECT_EQ(run.lines[5], "program=CONSOLE_DEMO ended=1 waiting=0 clock=12:00:00 cycle=1");
}

TEST(HeadlessDriver, EveryGrantIsBoundedToOneDay) {
  // At the demo's 5 cycles a second one day is 432,000 cycles.
  const BatchRun run =
      run_demo("--headless --start 23:00:00",
               "cycles 9223372036854775807\ncycles 432001\nrun 100000009\nrun 86400.000000001\n"
               "run 99999999999999999999\ncycles 1\nstatus\n"
               // Granted and not yet spent counts too: 432,000 cycles at most wait at once.
               "run 86400\nstatus\nrun 86400\nstatus\nrun 0.2\nstatus\n");
  ASSERT_EQ(run.status, 0);
  const auto& out = run.lines;
  ASSERT_EQ(out.size(), 9u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i].rfind("error: ", 0), 0u) << out[i];
  EXPECT_EQ(out[5], "program=CONSOLE_DEMO ended=0 waiting=0 clock=23:00:00 cycle=1");
  // Whole days later the clock reads the same time of day, without a jump.
  EXPECT_EQ(out[6], "program=CONSOLE_DEMO ended=0 waiting=0 clock=23:00:00 cycle=432001");
  EXPECT_EQ(out[7], "program=CONSOLE_DEMO ended=0 waiting=0 clock=23:00:00 cycle=864001");
  EXPECT_EQ(out[8], "program=CONSOLE_DEMO ended=0 waiting=0 clock=23:00:00 cycle=864002");
}

TEST(HeadlessDriver, TypedLinesAndKeysAreBoundedLikeTheKeyboard) {
  std::string input = "type " + std::string(300, '7') + "\n";
  for (int i = 0; i < 16; ++i) input += "type 1\n";  // the 17th line waiting is refused
  // Control characters, NUL and bytes above 127 are no keys, in `keys` as in `key`.
  for (const char* bad : {"keys A\x01", "keys \x7f", "keys \xc3\xa9", "key \x01"}) {
    input += std::string(bad) + "\n";
  }
  input += std::string("keys A\0B", 8) + "\n";
  input += "key N\ncycles 1\nscreen\n";
  const BatchRun run = run_demo("--headless", input);
  ASSERT_EQ(run.status, 0);
  const auto& out = run.lines;
  ASSERT_EQ(out.size(), 6u + 26u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i].rfind("error: ", 0), 0u) << out[i];
  // The prompt took the first 254 characters, which wrap onto the rows below it.
  EXPECT_EQ(out[6 + 11], "NUMBER ? " + std::string(71, '7'));
  EXPECT_EQ(out[6 + 14].substr(0, 24), std::string(23, '7') + " ") << "71 + 80 + 80 + 23 = 254";
}

TEST(HeadlessDriver, AnswersThatCannotBeWrittenEndInAnError) {
  const console::testing::TemporaryFolder dir("airliner-driver");
  for (const char* redirect : {"> /dev/full", ">&-"}) {
    const std::string err = (dir / "write_error").string();
    const std::string command = "printf 'status\\nscreen\\n' | " + std::string(CONSOLE_DEMO_PATH) +
                                " --headless " + redirect + " 2> " + err;
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << redirect;
    EXPECT_EQ(WEXITSTATUS(status), 1) << redirect;
    std::ifstream in(err);
    std::string line, rest;
    std::getline(in, line);
    EXPECT_EQ(line.rfind("console_demo: cannot write to standard output", 0), 0u) << line;
    EXPECT_FALSE(std::getline(in, rest)) << "one line only";
  }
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
  for (const char* help : {"--help", "-h", "--hel"}) {
    const BatchRun run = run_demo(help, "");
    EXPECT_EQ(run.status, 0) << help;
    EXPECT_NE(run.output.find("-p, --pace=N"), std::string::npos) << help;
  }
  // The version line first; the copyright follows (app/tests/version_and_help_test.cpp).
  const std::string version = run_demo("-V", "").output;
  EXPECT_EQ(version.substr(0, version.find('\n') + 1), "console_demo " AIRLINER_VERSION "\n");
  // The forms getopt_long takes, abbreviations included.
  for (const char* good : {"--headless --pace=4", "--headless --pace 4", "--headless -p4",
                           "--headless -p 4", "--head --pa=4 --st=12:00:00", "--headless -- "}) {
    const BatchRun run = run_demo(good, "status\n");
    EXPECT_EQ(run.status, 0) << good << ": " << run.output;
  }
  // One line each: what was wrong, and where to read more.
  const std::pair<const char*, const char*> bad_options[] = {
      {"--pace 0", "option '--pace' needs a whole number from 1 to 60, not '0'"},
      {"-p 61", "option '-p' needs a whole number from 1 to 60, not '61'"},
      {"--pace=x", "option '--pace' needs a whole number from 1 to 60, not 'x'"},
      {"--start 25:00:00", "option '--start' needs a time of day as HH:MM:SS, not '25:00:00'"},
      {"--frobnicate", "unknown or ambiguous option '--frobnicate'"},
      {"--he", "unknown or ambiguous option '--he'"},
      {"-z", "unknown option '-z'"},
      {"--pace", "option '--pace' needs a value"},
      {"-p", "option '-p' needs a value"},
      {"--help=1", "option '--help' takes no value"},
      {"--headless stray", "unexpected argument 'stray'"},
      {"-- --headless", "unexpected argument '--headless'"},
  };
  for (const auto& [args, why] : bad_options) {
    const BatchRun run = run_demo(args, "");
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_EQ(run.output, "console_demo: " + std::string(why) + "; try 'console_demo --help'\n")
        << args;
  }
  // Without a terminal and without --headless the program refuses to start.
  const BatchRun run = run_demo("", "");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("needs a terminal"), std::string::npos);
}

}  // namespace

namespace {

TEST(HeadlessTimeControl, PauseHoldsTheClockAndTheCycles) {
  const BatchRun run = run_demo("--headless",
                                "cycles 5\nkey P\nstatus\nrun 3600\ncycles 2\nstatus\nscreen\n"
                                "key p\nstatus\nrun 1\nstatus\n");
  ASSERT_EQ(run.status, 0);
  const auto& out = run.lines;
  ASSERT_EQ(out.size(), 4u + 26u);
  EXPECT_EQ(out[0], "program=CONSOLE_DEMO ended=0 waiting=0 clock=12:00:01 cycle=5 paused=1");
  // An hour of host time and two granted cycles: nothing runs while paused.
  EXPECT_EQ(out[1], out[0]);
  EXPECT_EQ(out[2 + 24].substr(0, 20), "PAUSED - P continues") << "row 25 shows the notice";
  // Continuing runs the two cycles granted while paused, then the clock goes on from where
  // it stood.
  EXPECT_EQ(out[28], "program=CONSOLE_DEMO ended=0 waiting=0 clock=12:00:01 cycle=7");
  EXPECT_EQ(out[29], "program=CONSOLE_DEMO ended=0 waiting=0 clock=12:00:02 cycle=12");
}

TEST(HeadlessTimeControl, RateStepsAndDropsBackAtAPrompt) {
  const BatchRun run =
      run_demo("--headless",
               "keys +++\nstatus\nrun 1\nstatus\nscreen\nkeys -\nstatus\n"
               "key N\ncycles 1\nstatus\nkeys P+-\nkey <ENTER>\ncycles 1\nscreen\n");
  ASSERT_EQ(run.status, 0);
  const auto& out = run.lines;
  ASSERT_EQ(out.size(), 3u + 26u + 1u + 26u);
  EXPECT_EQ(out[0], "program=CONSOLE_DEMO ended=0 waiting=0 clock=12:00:00 cycle=0 rate=8");
  // One second at x8 is eight seconds of the program's time: 40 cycles at 5 a second.
  EXPECT_EQ(out[1], "program=CONSOLE_DEMO ended=0 waiting=0 clock=12:00:08 cycle=40 rate=8");
  EXPECT_EQ(out[2 + 24], "TIME x8" + std::string(73, ' ')) << "the notice takes row 25";
  EXPECT_EQ(out[28], "program=CONSOLE_DEMO ended=0 waiting=0 clock=12:00:08 cycle=40 rate=4");
  // The prompt is typed at the real clock's pace, and P, + and - are typed into its line.
  EXPECT_EQ(out[29], "program=CONSOLE_DEMO ended=0 waiting=1 clock=12:00:08 cycle=41");
  EXPECT_EQ(out[30 + 11].substr(0, 13), "NUMBER ? P+- ");
  EXPECT_EQ(out[30 + 12].substr(0, 16), "?Redo from start");
  EXPECT_EQ(out[30 + 24].substr(0, 12), "ROW 25 STAYS") << "at x1 row 25 is the program's";
}

}  // namespace

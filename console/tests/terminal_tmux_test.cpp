// The real terminal front end, run in tmux at 80x25: what the terminal shows must be the
// cell buffer (characters and reverse video, row 25 included), the terminal modes must come
// back after a SIGTERM, and a terminal smaller than 80x25 is refused.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "console/testing/tmux_session.h"

namespace {

using console::testing::TmuxSession;

const std::string kDemo = CONSOLE_DEMO_PATH;

std::string headless_fixture_text() {
  std::string out;
  FILE* pipe = popen((kDemo + " --headless <<'EOF'\nscreen\nattrs\nEOF\n").c_str(), "r");
  char buf[4096];
  std::size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

#define RETURN_WITHOUT_TMUX(session) \
  if (!(session).available()) return  // the session has failed the test

TEST(Terminal, ShowsTheCellBufferAndRestoresModesAfterEndingSignals) {
  for (const auto& [signal_name, status] :
       {std::pair{"TERM", "143\n"}, {"QUIT", "131\n"}, {"HUP", "129\n"}, {"INT", "130\n"}}) {
    TmuxSession tmux;
    RETURN_WITHOUT_TMUX(tmux);
    const std::string dir = tmux.dir().string() + "/";
    // A background job of a script reads /dev/null; give the demo the terminal explicitly.
    tmux.start(80, 25,
               "stty -g > " + dir + "before; " + kDemo + " < /dev/tty & echo $! > " + dir +
                   "pid; wait $!; echo $? > " + dir + "status; stty -g > " + dir +
                   "after; sleep 30");
    ASSERT_TRUE(tmux.wait_for_text("ROW 25")) << tmux.capture();

    const std::string expected = headless_fixture_text();
    // Until the pane is drawn whole: a capture may come while it is still being drawn.
    std::string shown;
    EXPECT_TRUE(tmux.wait_for([&] {
      shown = console::testing::fixture_from_capture(tmux.capture(true));
      return shown == expected;
    })) << "the terminal shows:\n"
        << shown << "the cell buffer is:\n"
        << expected;

    const std::string pid = tmux.read_file("pid");
    ASSERT_FALSE(pid.empty());
    ASSERT_EQ(std::system(("kill -" + std::string(signal_name) + " " + pid).c_str()), 0);
    ASSERT_TRUE(tmux.wait_for_file("after")) << signal_name;
    EXPECT_EQ(tmux.read_file("status"), status) << "ended by SIG" << signal_name;
    EXPECT_EQ(tmux.read_file("before"), tmux.read_file("after"))
        << "terminal modes restored after SIG" << signal_name;
    EXPECT_EQ(tmux.pane_flags(), "cursor=1 alternate=0") << "after SIG" << signal_name;
  }
}

TEST(Terminal, KeypadKeysArriveAsDigits) {
  TmuxSession tmux;
  RETURN_WITHOUT_TMUX(tmux);
  tmux.start(80, 25, kDemo + "; sleep 30");
  ASSERT_TRUE(tmux.wait_for_text("ROW 25"));
  // The demo shows the codes of the last key it read on row 12.
  const auto key_line = [&] {
    std::istringstream rows(tmux.capture());
    std::string row;
    for (int r = 1; r <= 12; ++r) std::getline(rows, row);
    return row.substr(0, row.find_last_not_of(' ') + 1);
  };
  // tmux sends the keypad the way the program's keypad mode asks for.
  const std::pair<const char*, const char*> cases[] = {
      {"KP2", "KEY 50"}, {"KP8", "KEY 56"}, {"KP6", "KEY 54"}, {"KP7", "KEY 55"},
      {"KP0", "KEY 48"}, {"KP.", "KEY 46"}, {"KP5", "KEY 53"}, {"Up", "KEY 0  72"},
  };
  for (const auto& [name, shown] : cases) {
    tmux.send_key_name(name);
    EXPECT_TRUE(tmux.wait_for([&] { return key_line() == shown; }))
        << name << " shows: " << key_line();
    tmux.send_keys("Z");  // a different key line, so that the next key is seen anew
    ASSERT_TRUE(tmux.wait_for([&] { return key_line() == "KEY 90"; })) << key_line();
  }
}

TEST(Terminal, AProgrammingErrorGivesTheTerminalBackAndSaysWhy) {
  TmuxSession tmux;
  RETURN_WITHOUT_TMUX(tmux);
  const std::string dir = tmux.dir().string() + "/";
  tmux.start(80, 25,
             "stty -g > " + dir + "before; " + kDemo + "; echo $? > " + dir + "status; stty -g > " +
                 dir + "after; sleep 30");
  ASSERT_TRUE(tmux.wait_for_text("ROW 25"));
  tmux.send_keys("~");
  ASSERT_TRUE(tmux.wait_for_file("after"));
  EXPECT_EQ(tmux.read_file("status"), "134\n") << "ended by abort";
  EXPECT_EQ(tmux.read_file("before"), tmux.read_file("after")) << "terminal modes restored";
  EXPECT_NE(tmux.capture().find("screen position out of range: row 26, column 1"),
            std::string::npos)
      << tmux.capture();
}

TEST(Terminal, ATooSmallTerminalHoldsTheProgramUntilItGrows) {
  TmuxSession tmux;
  RETURN_WITHOUT_TMUX(tmux);
  tmux.start(80, 25, kDemo + "; echo $? > " + tmux.dir().string() + "/status; sleep 30");
  ASSERT_TRUE(tmux.wait_for_text("ROW 25"));
  tmux.resize(60, 20);
  ASSERT_TRUE(tmux.wait_for_text("Terminal too small"));
  // No cycle runs while the pilot cannot see the screen: the key waits, and with it the
  // hand-over it asks for.
  tmux.send_keys("C");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_NE(tmux.capture().find("Terminal too small"), std::string::npos) << tmux.capture();
  tmux.resize(80, 25);
  ASSERT_TRUE(tmux.wait_for_text("ROW 25")) << tmux.capture();
  // The hand-over follows; a key typed while the next program starts may be lost, so keep
  // pressing until one shows.
  ASSERT_TRUE(tmux.wait_for([&] {
    tmux.send_keys("7");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return tmux.capture().find("KEY 55") != std::string::npos;
  })) << tmux.capture();
  tmux.send_keys("Q");
  ASSERT_TRUE(tmux.wait_for_file("status"));
  EXPECT_EQ(tmux.read_file("status"), "0\n");
}

TEST(Terminal, CursorShowsAtAPromptAlsoAfterAResize) {
  TmuxSession tmux;
  RETURN_WITHOUT_TMUX(tmux);
  tmux.start(80, 25, kDemo + "; sleep 30");
  ASSERT_TRUE(tmux.wait_for_text("ROW 25"));
  EXPECT_EQ(tmux.pane_flags(), "cursor=0 alternate=1");
  tmux.send_keys("N");
  ASSERT_TRUE(tmux.wait_for_text("NUMBER ?"));
  EXPECT_TRUE(tmux.wait_for([&] { return tmux.pane_flags() == "cursor=1 alternate=1"; }));
  tmux.resize(60, 20);
  ASSERT_TRUE(tmux.wait_for_text("Terminal too small"));
  tmux.resize(80, 25);
  ASSERT_TRUE(tmux.wait_for_text("NUMBER ?"));
  EXPECT_TRUE(tmux.wait_for([&] { return tmux.pane_flags() == "cursor=1 alternate=1"; }))
      << tmux.pane_flags();
  tmux.send_keys("5\r");
  ASSERT_TRUE(tmux.wait_for_text("GOT 5"));
  EXPECT_TRUE(tmux.wait_for([&] { return tmux.pane_flags() == "cursor=0 alternate=1"; }));
}

TEST(Terminal, RefusesATerminalSmallerThan80x25) {
  TmuxSession tmux;
  RETURN_WITHOUT_TMUX(tmux);
  const std::string dir = tmux.dir().string() + "/";
  tmux.start(79, 24, kDemo + " 2> " + dir + "err; echo $? > " + dir + "status; sleep 30");
  ASSERT_TRUE(tmux.wait_for_file("status"));
  EXPECT_EQ(tmux.read_file("status"), "2\n");
  const std::string err = tmux.read_file("err");
  EXPECT_NE(err.find("79x24"), std::string::npos) << err;
  EXPECT_NE(err.find("80x25"), std::string::npos) << err;
}

TEST(Terminal, LastScreenStaysAfterTheProgramEnds) {
  TmuxSession tmux;
  RETURN_WITHOUT_TMUX(tmux);
  tmux.start(80, 25, kDemo + "; echo $? > " + tmux.dir().string() + "/status; sleep 30");
  ASSERT_TRUE(tmux.wait_for_text("ROW 25"));
  tmux.send_keys("q");
  ASSERT_TRUE(tmux.wait_for_file("status"));
  EXPECT_EQ(tmux.read_file("status"), "0\n");
  // Scrollback included: with row 25 in use the screen and the prompt need 26 rows.
  const std::string after = tmux.capture(false, 30);
  EXPECT_NE(after.find("CONSOLE DEMO"), std::string::npos) << after;
  EXPECT_NE(after.find("└──────────┘"), std::string::npos) << after;
}

TEST(Terminal, HandOverKeepsTheTerminalAndTheTimeOfDay) {
  TmuxSession tmux;
  RETURN_WITHOUT_TMUX(tmux);
  const std::string dir = tmux.dir().string() + "/";
  tmux.start(80, 25,
             "stty -g > " + dir + "before; " + kDemo + " --start 07:59:00; echo $? > " + dir +
                 "status; stty -g > " + dir + "after; sleep 30");
  ASSERT_TRUE(tmux.wait_for_text("ROW 25"));
  tmux.send_keys("7");
  ASSERT_TRUE(tmux.wait_for_text("KEY 55"));
  tmux.send_keys("C");
  // The new program clears its screen and draws afresh: the key line is gone.
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.capture().find("KEY 55") == std::string::npos; }));
  tmux.send_keys("D");
  ASSERT_TRUE(tmux.wait_for_text("PAUSED"));
  EXPECT_NE(tmux.capture().find("PAUSED 07:59:0"), std::string::npos)
      << "the time of day runs on from the first program";
  tmux.send_keys("X");
  ASSERT_TRUE(tmux.wait_for_file("after"));
  EXPECT_EQ(tmux.read_file("status"), "1\n");
  EXPECT_EQ(tmux.read_file("before"), tmux.read_file("after"));
  const std::string shown = tmux.capture();
  EXPECT_NE(shown.find("cannot start no_such_program"), std::string::npos) << shown;
}

// The hand-over carries the flight's clock: a pause in the first program never reaches the
// second. The clock it shows is bounded by the real time the flight ran, leaving out the time
// it was paused (a busy machine only stretches the time measured around it); the pause is
// long enough to show beyond the second a readout may round up.
TEST(Terminal, HandOverCarriesTheFlightsClockNotThePause) {
  using Clock = std::chrono::steady_clock;
  TmuxSession tmux;
  RETURN_WITHOUT_TMUX(tmux);
  const auto started = Clock::now();
  tmux.start(80, 25, kDemo + " --start 07:59:00; sleep 30");
  ASSERT_TRUE(tmux.wait_for_text("ROW 25"));
  tmux.send_keys("P");
  ASSERT_TRUE(tmux.wait_for_text("PAUSED - P continues")) << tmux.capture();
  const auto paused = Clock::now();  // paused at the latest now
  std::this_thread::sleep_for(std::chrono::seconds(5));
  const auto resumed = Clock::now();  // not resumed before
  tmux.send_keys("P");
  ASSERT_TRUE(
      tmux.wait_for([&] { return tmux.capture().find("P continues") == std::string::npos; }));
  tmux.send_keys("C");
  ASSERT_TRUE(
      tmux.wait_for([&] { return tmux.capture().find("CONSOLE DEMO") != std::string::npos; }));
  tmux.send_keys("D");  // the next program shows its clock after a delay of two seconds
  ASSERT_TRUE(tmux.wait_for_text("PAUSED 07:")) << tmux.capture();
  const double running_s =
      std::chrono::duration<double>(Clock::now() - started - (resumed - paused)).count();
  const std::string shown = tmux.capture();
  const auto at = shown.find("PAUSED 07:");
  const int minutes = std::stoi(shown.substr(at + 10, 2));
  const int seconds = std::stoi(shown.substr(at + 13, 2));
  const int clock_s = (minutes - 59) * 60 + seconds;  // from 07:59:00
  EXPECT_LE(clock_s, running_s + 1)
      << "paused for " << std::chrono::duration<double>(resumed - paused).count() << " s of "
      << running_s << " s:\n"
      << shown;
}

}  // namespace

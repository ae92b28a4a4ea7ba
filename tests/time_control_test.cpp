// Pause and time compression in a real terminal (a tmux pane at 80x25): the clock readout
// stands while paused and row 25 says so; a suspension with Ctrl-Z moves nothing; at x8 the
// clock runs eight times as fast; and at a prompt P, + and - are typed like other keys.
//
// The real clock is read before and after each look at the pane, and the bounds leave room
// for a busy machine, which slows the pane and the program; the exact arithmetic of pauses
// and rates is tested against an ideal clock in console/tests/pacer_test.cpp.

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/testing/tmux_session.h"

namespace {

using console::testing::TmuxSession;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

double seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

const std::string kCruise = std::string(SKYROUTE_EXECUTABLE) + " --pace 5 --start 12:00:00";

#define RETURN_WITHOUT_TMUX(session) \
  if (!(session).available()) return  // the session has failed the test

std::string row(TmuxSession& tmux, int number) {
  std::istringstream in(tmux.capture());
  std::string line;
  for (int r = 1; r <= number && std::getline(in, line); ++r) {
  }
  return line;
}

// SKYROUTE's clock readout (row 1) as seconds since midnight; -1 when it cannot be read.
int clock_s(TmuxSession& tmux) {
  const std::string line = row(tmux, 1);
  const auto at = line.find(':');
  if (at < 2 || at + 6 > line.size()) return -1;
  const std::string text = line.substr(at - 2, 8);
  for (const std::size_t i : {0, 1, 3, 4, 6, 7}) {
    if (text[i] < '0' || text[i] > '9') return -1;
  }
  return std::stoi(text.substr(0, 2)) * 3600 + std::stoi(text.substr(3, 2)) * 60 +
         std::stoi(text.substr(6, 2));
}

// The altitude readout (the figure before "LAT" on row 5), in feet; -1 when not shown.
int altitude_ft(TmuxSession& tmux) {
  std::istringstream words(row(tmux, 5));
  std::string word, previous;
  while (words >> word) {
    if (word == "LAT") {
      std::string digits;
      for (char c : previous) {
        if (c >= '0' && c <= '9') digits += c;
      }
      return digits.empty() ? -1 : std::stoi(digits);
    }
    previous = word;
  }
  return -1;
}

void start_cruise(TmuxSession& tmux) {
  tmux.start(80, 25, kCruise + "; sleep 60");
  ASSERT_TRUE(tmux.wait_for([&] { return clock_s(tmux) >= 12 * 3600; })) << tmux.capture();
}

TEST(TimeControl, PauseStandsTheClockAndSaysSoOnRow25) {
  TmuxSession tmux;
  RETURN_WITHOUT_TMUX(tmux);
  start_cruise(tmux);
  tmux.send_keys("P");
  ASSERT_TRUE(tmux.wait_for([&] { return row(tmux, 25).starts_with("PAUSED - P continues"); }))
      << tmux.capture();
  const std::string paused = tmux.capture();
  std::this_thread::sleep_for(milliseconds(3000));
  EXPECT_EQ(tmux.capture(), paused) << "nothing moves while paused, the clock readout included";
  tmux.send_keys("p");
  ASSERT_TRUE(tmux.wait_for([&] {
    return row(tmux, 25).find_first_not_of(' ') == std::string::npos;
  })) << "row 25 is the program's again:\n"
      << tmux.capture();
  const int resumed = clock_s(tmux);
  EXPECT_TRUE(tmux.wait_for([&] { return clock_s(tmux) > resumed; })) << "the clock goes on";
}

TEST(TimeControl, CtrlZStopsTheFlightUntilFg) {
  TmuxSession tmux;
  RETURN_WITHOUT_TMUX(tmux);
  // An interactive shell with job control, as a user has.
  tmux.start(80, 25, "PS1='$ ' exec sh -i");
  tmux.send_keys(kCruise + "\r");
  ASSERT_TRUE(tmux.wait_for([&] {
    return tmux.pane_flags() == "cursor=0 alternate=1" && clock_s(tmux) >= 12 * 3600;
  })) << tmux.capture();
  // The aircraft climbs at 6,704 feet a minute at the start, 112 feet a second.
  const auto before = Clock::now();
  const int altitude_before = altitude_ft(tmux);
  const int clock_before = clock_s(tmux);
  ASSERT_GT(altitude_before, 0) << tmux.capture();
  tmux.send_key_name("C-z");
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.pane_flags() == "cursor=1 alternate=0"; }));
  const auto stopped = Clock::now();  // stopped at the latest now
  std::this_thread::sleep_for(milliseconds(5000));
  const auto continued = Clock::now();  // not continued before
  tmux.send_keys("fg\r");
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.pane_flags() == "cursor=0 alternate=1"; }));
  ASSERT_TRUE(tmux.wait_for([&] { return clock_s(tmux) >= 12 * 3600; })) << tmux.capture();
  const int clock_after = clock_s(tmux);
  const int altitude_after = altitude_ft(tmux);
  // The flight moved on only while it was not stopped: at most the real time around the
  // stop, which a busy machine may stretch, and a second for the readout's whole seconds. The
  // five seconds of the stop would show.
  const double running_s = seconds(Clock::now() - before) - seconds(continued - stopped);
  EXPECT_LE(clock_after - clock_before, running_s + 1) << tmux.capture();
  EXPECT_LE(altitude_after - altitude_before, 120 * (running_s + 1)) << tmux.capture();
  tmux.send_key_name("C-c");
}

TEST(TimeControl, AtX8TheClockRunsEightTimesAsFast) {
  TmuxSession tmux;
  RETURN_WITHOUT_TMUX(tmux);
  start_cruise(tmux);
  tmux.send_keys("+++");
  ASSERT_TRUE(tmux.wait_for([&] { return row(tmux, 25).starts_with("TIME x8"); }))
      << tmux.capture();
  // Each reading lies between the moments before and after it; the readout may lag the
  // program's clock by its whole seconds and a frame, and a busy machine may hold a frame back:
  // half a second of real time, four of the program's, either way. At x4 or x16 the clock
  // would leave the bounds by far.
  const auto first_before = Clock::now();
  const int from = clock_s(tmux);
  const auto first_after = Clock::now();
  std::this_thread::sleep_for(milliseconds(4000));
  const auto second_before = Clock::now();
  const int to = clock_s(tmux);
  const auto second_after = Clock::now();
  const double shortest = seconds(second_before - first_after);
  const double longest = seconds(second_after - first_before);
  EXPECT_GE(to - from, 8 * shortest - 5)
      << (to - from) << " program seconds in " << shortest << "-" << longest << " s";
  EXPECT_LE(to - from, 8 * longest + 5)
      << (to - from) << " program seconds in " << shortest << "-" << longest << " s";
  tmux.send_keys("---");
  EXPECT_TRUE(tmux.wait_for([&] {
    return row(tmux, 25).find_first_not_of(' ') == std::string::npos;
  })) << tmux.capture();
}

TEST(TimeControl, AtAPromptTheTimeKeysAreTyped) {
  TmuxSession tmux;
  RETURN_WITHOUT_TMUX(tmux);
  start_cruise(tmux);
  tmux.send_keys("+");
  ASSERT_TRUE(tmux.wait_for([&] { return row(tmux, 25).starts_with("TIME x2"); }));
  tmux.send_keys("V");
  // The prompt brings the rate back to x1.
  ASSERT_TRUE(tmux.wait_for([&] {
    return tmux.capture().find("VOR FREQ ?") != std::string::npos &&
           row(tmux, 25).find_first_not_of(' ') == std::string::npos;
  })) << tmux.capture();
  tmux.send_keys("P+-");
  EXPECT_TRUE(tmux.wait_for_text("VOR FREQ ? P+-")) << tmux.capture();
  EXPECT_TRUE(row(tmux, 25).find("PAUSED") == std::string::npos);
  tmux.send_keys("\r");
  EXPECT_TRUE(tmux.wait_for_text("?Redo from start")) << tmux.capture();
}

TEST(TimeControl, HelpStandsOverTheFlightAndGivesEveryCellBack) {
  TmuxSession tmux;
  RETURN_WITHOUT_TMUX(tmux);
  start_cruise(tmux);
  const auto began = Clock::now();
  const int clock_before = clock_s(tmux);
  tmux.send_key_name("F1");
  ASSERT_TRUE(tmux.wait_for_text("SKYROUTE help: the keys")) << tmux.capture();
  const auto help_up = Clock::now();  // help is up at the latest now
  std::this_thread::sleep_for(milliseconds(3000));
  tmux.send_keys("x");  // any other key turns the page
  ASSERT_TRUE(tmux.wait_for_text("Page 2 of 4")) << tmux.capture();
  const auto help_closed = Clock::now();  // not closed before
  tmux.send_key_name("Escape");
  ASSERT_TRUE(tmux.wait_for([&] { return clock_s(tmux) >= 12 * 3600; })) << tmux.capture();
  // The seconds of reading did not reach the flight: it moved on at most by the real time
  // around them, and a second for the readout's whole seconds.
  const double running_s = seconds(Clock::now() - began) - seconds(help_closed - help_up);
  EXPECT_LE(clock_s(tmux) - clock_before, running_s + 1) << tmux.capture();

  // Cell for cell, colours included: paused, so that nothing moves meanwhile.
  tmux.send_keys("P");
  ASSERT_TRUE(tmux.wait_for([&] { return row(tmux, 25).starts_with("PAUSED"); }));
  // Characters and the colour map, as the fixtures compare screens.
  const auto shown = [&] { return console::testing::fixture_from_capture(tmux.capture(true)); };
  // Two captures in a row that agree: not one taken while the pane was being drawn.
  std::string before = shown();
  ASSERT_TRUE(tmux.wait_for([&] {
    const std::string again = shown();
    const bool same = again == before;
    before = again;
    return same;
  }));
  tmux.send_keys("?");
  ASSERT_TRUE(tmux.wait_for_text("SKYROUTE help: the keys")) << tmux.capture();
  tmux.send_keys("?");
  EXPECT_TRUE(tmux.wait_for([&] { return shown() == before; })) << "before:\n"
                                                                << before << "after:\n"
                                                                << shown();
}

}  // namespace

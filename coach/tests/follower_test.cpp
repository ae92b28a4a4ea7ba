// The coach's own test: a pilot who obeys nothing but row 25 (follower.h) takes off from
// DEPART's start and lands at 112.8, headless. The weather of SKYROUTE follows from the moment
// of the hand-over, so the pilot also waits a few seconds before the brake release in some of
// the flights: crosswinds from either side and of every strength.

#include "coach/tests/follower.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/approach_gate.h"
#include "console/clock.h"
#include "console/testing/headless_process.h"
#include "text/numbers.h"

namespace {

using console::testing::HeadlessProcess;
using console::testing::ScreenDump;

constexpr int kMostCycles = 3000;  // a flight the coach flies takes about 500

struct Flight {
  bool ended = false;
  ScreenDump last_screen{std::vector<std::string>(25, std::string(80, ' '))};
  std::string end_clock;
  std::vector<std::string> lines;  // every line the coach showed, each change once
  int keys = 0;
};

std::string status_field(const std::string& status, const std::string& name) {
  const auto at = status.find(name + "=");
  if (at == std::string::npos) return {};
  const auto from = at + name.size() + 1;
  return status.substr(from, status.find(' ', from) - from);
}

// Flies until the program ends, one cycle at a time, doing what row 25 says.
Flight follow(HeadlessProcess& program) {
  Flight flight;
  for (int cycle = 0; cycle < kMostCycles; ++cycle) {
    const std::string status = program.status();
    if (status_field(status, "ended") == "1") {
      flight.ended = true;
      flight.end_clock = status_field(status, "clock");
      break;
    }
    const std::string line = program.screen().row(25);
    if (flight.lines.empty() || flight.lines.back() != line) flight.lines.push_back(line);
    if (const auto action = coach::testing::action_for(line)) {
      program.key(action->key);
      if (!action->typed.empty()) program.type(action->typed);
      ++flight.keys;
    }
    program.cycles(1);
  }
  flight.last_screen = program.screen();
  return flight;
}

std::string transcript(const Flight& flight) {
  std::string text;
  for (const auto& line : flight.lines) text += line + "\n";
  return text;
}

TEST(CoachFollower, LandsAt1128FromDepartsStartDoingWhatRow25Says) {
  // Seconds waited before the first key: each gives another moment of hand-over and so
  // another weather; among them crosswinds from the left and from the right.
  int from_left = 0;
  int from_right = 0;
  for (const int wait : {0, 5, 13, 34}) {
    SCOPED_TRACE("waiting " + std::to_string(wait) + " s before the brake release");
    HeadlessProcess program(DEPART_EXECUTABLE, {"--pace", "1", "--no-record"});
    program.key("H");  // headless the coach starts off
    if (wait > 0) program.cycles(wait);
    const Flight flight = follow(program);
    ASSERT_TRUE(flight.ended) << transcript(flight);
    const std::string debrief = flight.last_screen.row(1);
    EXPECT_NE(debrief.find("SUCCESFULLY COMPLETED THE FLIGHT"), std::string::npos)
        << transcript(flight) << "\n"
        << [&] {
             std::string screen;
             for (const auto& row : flight.last_screen.rows()) screen += row + "\n";
             return screen;
           }();
    bool tuned = false;
    for (const auto& line : flight.lines) {
      if (line.find("Tune the ILS station 112.8") != std::string::npos) tuned = true;
      if (line.find("drift left") != std::string::npos) ++from_right;
      if (line.find("drift right") != std::string::npos) ++from_left;
    }
    EXPECT_TRUE(tuned) << "the nearest ILS station to the start is 112.8\n" << transcript(flight);
    // The flight's time: DEPART sets the clock to 07:59:00 after the briefing.
    const int seconds = console::clock_to_seconds(flight.end_clock) - 7 * 3600 - 59 * 60;
    std::printf("[ coach    ] waiting %2d s: landed, flight time %d min %02d s, %d keys, %s\n",
                wait, seconds / 60, seconds % 60, flight.keys,
                flight.last_screen.row(7).substr(0, 40).c_str());
  }
  EXPECT_GT(from_left, 0) << "no flight had its crosswind from the left";
  EXPECT_GT(from_right, 0) << "no flight had its crosswind from the right";
}

}  // namespace

namespace {

// Flies by the coach until its line holds `text`; false when the flight ends first.
bool follow_until(HeadlessProcess& program, const std::string& text) {
  for (int cycle = 0; cycle < kMostCycles; ++cycle) {
    if (program.ended()) return false;
    const std::string line = program.screen().row(25);
    if (line.find(text) != std::string::npos) return true;
    if (const auto action = coach::testing::action_for(line)) program.key(action->key);
    program.cycles(1);
  }
  return false;
}

TEST(CoachLine, SaysThatATrimKeyCameTooEarlyAndWasIgnoredUntilItIsPressedAgain) {
  HeadlessProcess program(DEPART_EXECUTABLE, {"--pace", "1", "--no-record"});
  program.key("H");
  ASSERT_TRUE(follow_until(program, "Lift-off. Wait"));
  // W in the first cycle after the lift-off: DEPART does not take it yet.
  program.key("W");
  program.cycles(1);
  EXPECT_NE(program.screen().row(25).find("W was too early, ignored: wait, then W again"),
            std::string::npos)
      << program.screen().row(25);
  program.cycles(1);
  const std::string now = program.screen().row(25);
  EXPECT_NE(now.find("W was too early, ignored: press W now"), std::string::npos) << now;
  // Pressed again, in the climb-out: taken, and the note is gone.
  program.key("W");
  program.cycles(1);
  EXPECT_NE(program.screen().row(25).find("Flaps up: L"), std::string::npos)
      << program.screen().row(25);
  // S before the flaps are up is ignored too, and said so.
  program.key("S");
  program.cycles(1);
  EXPECT_NE(program.screen().row(25).find("S came before the flaps, ignored. Flaps up: L"),
            std::string::npos)
      << program.screen().row(25);
}

TEST(CoachLine, AKeyTakenInTimeIsNotCalledIgnored) {
  HeadlessProcess program(DEPART_EXECUTABLE, {"--pace", "1", "--no-record"});
  program.key("H");
  ASSERT_TRUE(follow_until(program, "Wheels up: W"));
  // W, L and S typed at once: read one a cycle, each in time, none called ignored while it
  // waits its turn.
  program.keys("WLS");
  for (const char* next : {"Flaps up: L", "Climb thrust: S", "Climbing: SKYROUTE takes over"}) {
    program.cycles(1);
    EXPECT_EQ(program.screen().row(25).rfind(next, 0), 0u) << program.screen().row(25);
  }
}

// Row 25 without the coach: blank, or in the first seconds of a program where the help is.
bool without_coach(const std::string& row) {
  return row == std::string(80, ' ') || row.rfind("F1 or ? for help ", 0) == 0;
}

// H turns the line on and off (headless it starts off), the program never sees H, and the
// line never changes a cell of rows 1 to 24: two runs of the same flight plan, one with the
// coach on, show the same rows 1 to 24 in the same colours through the takeoff, the hand-over
// and the cruise.
TEST(CoachLine, HTogglesRow25AndNothingElse) {
  const std::vector<std::string> args = {"--pace", "5", "--no-record"};
  HeadlessProcess coached(DEPART_EXECUTABLE, args);
  HeadlessProcess plain(DEPART_EXECUTABLE, args);
  const auto both = [&](const std::string& command) {
    coached.send(command);
    plain.send(command);
  };
  both("run 10");
  EXPECT_TRUE(without_coach(coached.screen().row(25))) << coached.screen().row(25);
  coached.key("H");
  both("cycles 1");
  EXPECT_EQ(coached.screen().row(25).substr(0, 21), "Release the brake: B ");
  // DEPART and the start of SKYROUTE from the 112.8 flight plan.
  const std::vector<std::string> plan = {"keys BFL", "run 22",  "keys ..",  "run 14", "keys .",
                                         "run 18",   "keys .",  "run 10",   "keys 2", "run 2",
                                         "keys WLS", "run 13",  "keys 6SS", "key V",  "type 112.8",
                                         "run 1",    "keys ..", "run 3.6"};
  int compared = 0;
  for (const auto& command : plan) {
    both(command);
    if (command.rfind("run", 0) != 0) continue;
    const ScreenDump a = coached.screen_with_attrs();
    const ScreenDump b = plain.screen_with_attrs();
    EXPECT_FALSE(without_coach(a.row(25))) << "after " << command;
    EXPECT_TRUE(without_coach(b.row(25))) << "after " << command << ": " << b.row(25);
    for (int row = 1; row <= 24; ++row) {
      EXPECT_EQ(a.row(row), b.row(row)) << "row " << row << " after " << command;
      EXPECT_EQ(a.attrs(row, 1, 80), b.attrs(row, 1, 80)) << "row " << row << " after " << command;
    }
    ++compared;
  }
  EXPECT_NE(coached.status().find("program=SKYROUTE"), std::string::npos) << coached.status();
  EXPECT_EQ(compared, 8);
  coached.key("h");
  coached.cycles(1);
  EXPECT_TRUE(without_coach(coached.screen().row(25))) << coached.screen().row(25);
}

}  // namespace

namespace {

// The practice starts (skyroute --practice=MHZ), where the program offers them: the same
// follower lands from 40 seconds before the gate of each ILS station.
TEST(CoachFollower, LandsFromThePracticeStartOfEveryIlsStation) {
  const auto help = console::testing::run_batch(SKYROUTE_EXECUTABLE, {"--help"}, "");
  if (help.output.find("--practice") == std::string::npos) {
    GTEST_SKIP() << "this skyroute has no practice starts (--practice)";
  }
  for (const auto& gate : chart::approach_gates()) {
    const std::string station = text::fixed(gate.station.freq_mhz, 1);
    SCOPED_TRACE("practice at " + station);
    HeadlessProcess program(SKYROUTE_EXECUTABLE,
                            {"--pace", "1", "--no-record", "--practice=" + station});
    program.key("H");
    const Flight flight = follow(program);
    ASSERT_TRUE(flight.ended) << transcript(flight);
    EXPECT_NE(flight.last_screen.row(1).find("SUCCESFULLY COMPLETED THE FLIGHT"), std::string::npos)
        << transcript(flight);
    std::printf("[ coach    ] practice %s: %zu coach lines, %d keys, %s\n", station.c_str(),
                flight.lines.size(), flight.keys, flight.last_screen.row(7).substr(0, 40).c_str());
  }
}

}  // namespace

// The coach in a real terminal (tmux, 80x25): on for the first three flights in the logbook,
// then off; H turns it on or off and the next flight starts as chosen. And the follower,
// reading row 25 off the pane as a person would, flies from DEPART's start to a landing at
// 112.8, at x8 time (the rate is the follower's own choice; it never decides a key).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "coach/tests/follower.h"
#include "console/testing/files.h"
#include "console/testing/tmux_session.h"
#include "console/testing/utf8_cells.h"
#include "logbook/logbook.h"

namespace {

using console::testing::TmuxSession;
using Clock = std::chrono::steady_clock;

// One row of the pane (1 to 25) as text; blanks past its end.
std::string pane_row(const std::string& capture, int row) {
  std::istringstream in(capture);
  std::string line;
  for (int r = 1; r <= row; ++r) {
    if (!std::getline(in, line)) return {};
  }
  std::string text;
  for (const auto& cell : console::testing::utf8_cells(line)) text += cell;
  return text;
}

bool blank(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

bool wait_until(TmuxSession& tmux, const std::function<bool(const std::string&)>& done,
                double seconds) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while (Clock::now() < deadline) {
    if (done(tmux.capture())) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  return false;
}

bool panel_shown(const std::string& capture) {
  return pane_row(capture, 1).find("COMPASS") != std::string::npos;
}

// A logbook of `flights` flights in the session's data folder, and no stored choice.
void first_flights(TmuxSession& tmux, int flights) {
  const auto folder = tmux.data_home() / "airliner";
  std::filesystem::remove(folder / "coach");
  for (int i = 0; i < flights; ++i) {
    logbook::FlightEntry entry;
    entry.date = "2026-12-13";
    entry.start_time = "08:0" + std::to_string(i) + ":00";
    entry.programs = "DEPART";
    entry.ending = "abort";
    ASSERT_TRUE(logbook::add_flight(folder / "logbook.sqlite", entry).ok());
  }
}

TEST(TerminalCoach, OnForTheFirstThreeFlightsInTheLogbookThenOff) {
  for (const int flights : {2, 3}) {
    SCOPED_TRACE(std::to_string(flights) + " flights in the logbook");
    TmuxSession tmux;
    if (!tmux.available()) return;  // the session has failed the test
    first_flights(tmux, flights);
    tmux.start(80, 25, std::string(DEPART_EXECUTABLE) + " --pace 5; sleep 30");
    ASSERT_TRUE(wait_until(tmux, panel_shown, 30)) << tmux.capture();
    if (flights < 3) {
      EXPECT_TRUE(wait_until(
          tmux, [](const auto& c) { return pane_row(c, 25).rfind("Release the brake: B", 0) == 0; },
          15))
          << tmux.capture();
    } else {
      // Ten cycles of the panel, and row 25 has no coach: it is the program's own, but for
      // where the help is in the first seconds.
      std::this_thread::sleep_for(std::chrono::seconds(2));
      const std::string row = pane_row(tmux.capture(), 25);
      EXPECT_TRUE(blank(row) || row.rfind("F1 or ? for help", 0) == 0) << tmux.capture();
    }
  }
}

TEST(TerminalCoach, HsChoiceIsKeptForTheNextFlights) {
  TmuxSession tmux;
  if (!tmux.available()) return;
  first_flights(tmux, 3);  // off by default from now on
  const auto choice = tmux.data_home() / "airliner" / "coach";
  // Two flights one after the other in the pane; Ctrl-C ends the first.
  tmux.start(80, 25,
             "trap : INT; " + std::string(DEPART_EXECUTABLE) + " --pace 5; " + DEPART_EXECUTABLE +
                 " --pace 5; sleep 30");
  ASSERT_TRUE(wait_until(tmux, panel_shown, 30)) << tmux.capture();
  tmux.send_keys("H");
  EXPECT_TRUE(wait_until(
      tmux, [](const auto& c) { return pane_row(c, 25).rfind("Release the brake: B", 0) == 0; },
      15))
      << tmux.capture();
  EXPECT_TRUE(wait_until(
      tmux, [&](const auto&) { return console::testing::read_file(choice) == "on\n"; }, 15));
  tmux.send_key_name("C-c");
  // The next flight starts with the coach on, and h (either case) turns it off for good.
  ASSERT_TRUE(wait_until(
      tmux, [](const auto& c) { return c.find("CLEARED AS FILED") != std::string::npos; }, 30))
      << tmux.capture();
  ASSERT_TRUE(wait_until(tmux, panel_shown, 30)) << tmux.capture();
  EXPECT_TRUE(wait_until(
      tmux, [](const auto& c) { return pane_row(c, 25).rfind("Release the brake: B", 0) == 0; },
      15))
      << tmux.capture();
  tmux.send_keys("h");
  EXPECT_TRUE(wait_until(
      tmux, [](const auto& c) { return blank(pane_row(c, 25)); }, 15))
      << tmux.capture();
  EXPECT_TRUE(wait_until(
      tmux, [&](const auto&) { return console::testing::read_file(choice) == "off\n"; }, 15));
}

// The rate the notice on row 25 shows: 1 when it shows none.
int shown_rate(const std::string& row25) {
  if (row25.rfind("TIME x", 0) != 0) return 1;
  return std::atoi(row25.c_str() + 6);
}

TEST(TerminalCoach, TheFollowerLandsAt1128InAn80x25Pane) {
  TmuxSession tmux;
  if (!tmux.available()) return;
  first_flights(tmux, 0);
  tmux.start(80, 25, std::string(DEPART_EXECUTABLE) + "; sleep 120");
  constexpr int kRate = 8;
  const auto deadline = Clock::now() + std::chrono::seconds(420);
  const auto started = Clock::now();
  std::string pending_number;  // to type once the prompt shows
  std::string last_line;
  std::vector<std::string> lines;
  int keys = 0;
  std::string capture;
  for (;;) {
    ASSERT_LT(Clock::now(), deadline) << "no landing in time:\n" << capture;
    capture = tmux.capture();
    const std::string top = pane_row(capture, 1);
    // Every ending's screen, DEPART's and SKYROUTE's, holds one of these; no panel does.
    bool over = false;
    for (const char* ending : {"SUCCESFULLY", "CRASH", "IMPROPER LANDING", "END OF PROGRAM",
                               "FLIGHT ABORTED", "TAKEOFF FAILED"}) {
      if (capture.find(ending) != std::string::npos) over = true;
    }
    if (over) break;
    const std::string row25 = pane_row(capture, 25);
    if (row25 != last_line) {
      lines.push_back(row25);
      last_line = row25;
    }
    // A prompt asks for the number the coach named.
    const std::string prompt_row = pane_row(capture, 15);
    if (!pending_number.empty() && (prompt_row.find("VOR FREQ ?") != std::string::npos ||
                                    prompt_row.find("VOR RADIAL ?") != std::string::npos)) {
      tmux.send_keys(pending_number);
      tmux.send_key_name("Enter");
      pending_number.clear();
      ASSERT_TRUE(wait_until(
          tmux, [](const auto& c) { return pane_row(c, 15).find(" ?") == std::string::npos; }, 15))
          << tmux.capture();
      continue;
    }
    if (!pending_number.empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    // The follower's own pace: x8 whenever the flight is not at a prompt.
    if (blank(top) || panel_shown(capture) || top.find("FUEL") != std::string::npos) {
      if (!blank(row25) && shown_rate(row25) < kRate) {
        tmux.send_keys("+");
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        continue;
      }
    }
    const auto action = coach::testing::action_for(row25);
    if (!action) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    tmux.send_keys(action->key);
    ++keys;
    pending_number = action->typed;
    if (!pending_number.empty()) continue;
    // The key is read in the next cycle and shown in the one after: two clock readings on.
    const std::string clock = pane_row(capture, 1).substr(66, 8);
    int changes = 0;
    std::string seen = clock;
    wait_until(
        tmux,
        [&](const auto& c) {
          const std::string now = pane_row(c, 1).substr(66, 8);
          if (now != seen) {
            seen = now;
            ++changes;
          }
          return changes >= 2;
        },
        5);
  }
  std::string transcript;
  for (const auto& line : lines) transcript += line + "\n";
  const std::string debrief = pane_row(capture, 1);
  ASSERT_NE(debrief.find("SUCCESFULLY COMPLETED THE FLIGHT"), std::string::npos)
      << capture << "\nthe coach said:\n"
      << transcript;
  EXPECT_NE(transcript.find("Tune the ILS station 112.8"), std::string::npos) << transcript;
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started).count();
  std::printf("[ coach    ] in tmux at x%d: landed after %lld s, %d keys; %s\n", kRate,
              static_cast<long long>(seconds), keys, pane_row(capture, 7).substr(0, 40).c_str());
}

}  // namespace

// What the logbook keeps of each ending is decided from the ending itself, not read off the
// screen; it must still agree with the screen the pilot was shown: the word of the ending
// that the screen's heading names, and that heading as the screen shows it.

#include "app/summary.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/testing/manual_host.h"
#include "depart/climb_out.h"
#include "depart/failure.h"
#include "depart/start_up.h"
#include "depart/state.h"
#include "skyroute/approach/debrief.h"
#include "skyroute/core/startup.h"
#include "skyroute/core/state.h"

namespace {

using Marks = std::vector<std::pair<std::string, std::string>>;  // text on screen, word

// The first mark found on the screen: its row without the surrounding blanks, and the mark's
// word; empty when none is there.
std::pair<std::string, std::string> read_off_screen(const console::Screen& screen,
                                                    const Marks& marks) {
  for (const auto& [mark, word] : marks) {
    for (int row = 1; row <= console::kRows; ++row) {
      std::string text;
      for (int column = 1; column <= console::kColumns; ++column) {
        text += static_cast<char>(screen.cell(row, column).ch);
      }
      if (text.find(mark) == std::string::npos) continue;
      const auto first = text.find_first_not_of(' ');
      const auto last = text.find_last_not_of(' ');
      return {text.substr(first, last - first + 1), word};
    }
  }
  return {};
}

TEST(Summary, EverySkyrouteEndingIsLoggedAsItsDebriefReads) {
  const Marks marks = {{"SUCCESFULLY COMPLETED", "success"},
                       {"A MINOR CRASH", "minor-crash"},
                       {"A CRASH HAS", "crash"},
                       {"IMPROPER LANDING", "improper"},
                       {"MISSED APPROACH", "go-around"}};
  constexpr float kUp = 10, kDown = 12;
  const struct {
    float cause;
    float wheels;
    const char* word;
  } kCases[] = {
      {0, kDown, "success"},     {1, kUp, "crash"},      {2, kDown, "crash"},
      {3, kDown, "crash"},       {4, kDown, "crash"},    {5, kUp, "crash"},
      {5, kDown, "minor-crash"}, {6, kUp, "crash"},      {7, kDown, "improper"},
      {8, kDown, "improper"},    {9, kDown, "improper"}, {10, kDown, "go-around"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE("end cause " + std::to_string(static_cast<int>(c.cause)) + ", wheels " +
                 std::to_string(static_cast<int>(c.wheels)));
    console::testing::TestConsole test;
    skyroute::bind_console(test.console);
    skyroute::start_up();  // the panel the cruise crash keeps
    skyroute::State& s = skyroute::state();
    s.end_cause = c.cause;
    s.wheels_pos = c.wheels;
    skyroute::debrief();
    ASSERT_TRUE(test.console.ended());

    recorder::FlightSummary summary;
    app::summarize_skyroute(summary);
    EXPECT_EQ(summary.ending, c.word);
    const auto [heading, word] = read_off_screen(test.console.screen(), marks);
    EXPECT_EQ(summary.heading, heading);
    EXPECT_EQ(summary.ending, word);
  }
}

TEST(Summary, EveryDepartEndingIsLoggedAsItsScreenReads) {
  const Marks marks = {{"TAKEOFF FAILED", "takeoff-failure"}, {"FLIGHT ABORTED", "abort"}};
  const struct {
    const char* what;
    void (*end)(depart::State& s);
    const char* word;
  } kCases[] = {
      {"tail strike",
       [](depart::State& s) {
         s.failure_kind = 1;
         depart::show_takeoff_failure();
       },
       "takeoff-failure"},
      {"off the runway",
       [](depart::State& s) {
         s.failure_kind = 2;
         s.runway_dist_ft = 11000;
         depart::show_takeoff_failure();
       },
       "takeoff-failure"},
      {"not trimmed by 1,200 feet",
       [](depart::State& s) {
         s.airborne = true;
         s.altitude_ft = 1250;
         depart::climb_out_step();
       },
       "abort"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    console::testing::TestConsole test;
    depart::bind_console(test.console);
    depart::start_up();  // the panel the endings keep
    c.end(depart::state());
    ASSERT_TRUE(test.console.ended());

    recorder::FlightSummary summary;
    app::summarize_depart(summary);
    EXPECT_EQ(summary.ending, c.word);
    const auto [heading, word] = read_off_screen(test.console.screen(), marks);
    EXPECT_EQ(summary.heading, heading);
    EXPECT_EQ(summary.ending, word);
  }
}

}  // namespace

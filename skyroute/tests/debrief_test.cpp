// The debrief screens: whole-screen fixtures for the main endings, the texts of the others,
// the rounding of the reported numbers and the end of the program.

#include "skyroute/approach/debrief.h"

#include <string>
#include <vector>

#include "console/testing/screen_fixture.h"
#include "landing_test_support.h"

namespace skyroute {
namespace {

using console::kColumns;

// The debrief tests on LandingTest, with run_debrief and a letter fill that shows which cells each
// screen clears.
class DebriefTest : public testing::LandingTest {
 protected:
  // Sets the end cause, runs the debrief, and checks that every ending leaves the program ended.
  void run_debrief(float cause) {
    state().end_cause = cause;
    debrief();
    EXPECT_TRUE(console().ended());
  }

  // Leaves a letter in the cells, so that the fixtures show what each screen clears: capitals
  // in columns 1-79, a small letter in column 80 (not on rows 24 and 25, where writing column
  // 80 would scroll the screen).
  void fill_screen_with_letters() {
    // Row r gets capital 'A' + r − 1 and small 'a' + r − 1: row 12 holds "L…L" and 'l', which the
    // crash test finds in column 80.
    for (int row = 1; row <= 25; ++row) {
      console().locate(row, 1);
      console().print_text(std::string(kColumns - 1, static_cast<char>('A' + row - 1)), false);
      if (row < 24) console().print_text(std::string(1, static_cast<char>('a' + row - 1)), false);
    }
  }
};

TEST_F(DebriefTest, SuccessReportsTouchdownAndRestPositions) {
  fill_screen_with_letters();
  State& s = state();
  // A negative distance lies past the threshold, inside the runway.
  s.touchdown_dist_ft = -1200.6f;  // inside the runway
  s.touchdown_lateral_ft = 3.7f;
  s.runway_dist_ft = -2300;  // at rest 2,300 feet beyond the aim point
  s.lateral_offset_ft = -12.8f;
  s.airspeed_kt = 0;
  run_debrief(0);
  EXPECT_SCREEN_MATCHES(screen(), "skyroute/tests/fixtures/debrief_success.txt");
}

TEST_F(DebriefTest, SuccessAtRestBeforeTheAimPointCountsFromTheThreshold) {
  // 500 ft before the aim point is reported as 250 ft inside, which puts the threshold 750 ft
  // before the aim point.
  state().runway_dist_ft = 500;
  run_debrief(0);
  EXPECT_EQ(row_text(14), "      250 FEET INSIDE THE RUNWAY");
}

TEST_F(DebriefTest, CruiseCrashKeepsThePanelAndBlanksInTheInheritedReverse) {
  fill_screen_with_letters();
  // Colours 0 on 7 are reverse video; the cruise crash blanks its rows in whatever colour is
  // current.
  console().set_color(0, 7);  // the readout update ends in reverse video
  state().altitude_ft = 0;
  run_debrief(1);
  EXPECT_SCREEN_MATCHES(screen(), "skyroute/tests/fixtures/debrief_cruise_crash.txt");
}

TEST_F(DebriefTest, CruiseCrashBlanksInNormalAfterTheMarkerLampWasDrawn) {
  fill_screen_with_letters();
  // In normal colours, rows 10–24 are blanked in normal; column 80 keeps its letter (row 12 'l',
  // row 17 'q'), so only columns 1–79 are cleared.
  console().set_color(7, 0);
  state().altitude_ft = 0;
  run_debrief(1);
  for (int row = 10; row <= 24; ++row) {
    EXPECT_FALSE(reverse_at(row, 1)) << "row " << row;
    EXPECT_FALSE(reverse_at(row, 79)) << "row " << row;
  }
  EXPECT_EQ(row_text(12), std::string(79, ' ') + "l");
  EXPECT_EQ(row_text(17), "YOU FLEW INTO THE GROUND" + std::string(55, ' ') + "q");
}

TEST_F(DebriefTest, FinalApproachCrashRoundsPitchAndAirspeedDown) {
  State& s = state();
  s.pitch_deg = -4.2f;  // floor, not truncation: -5
  // The airspeed is rounded down as well: 87.6 becomes 87.
  s.airspeed_kt = 87.6f;
  s.touchdown_dist_ft = 0;  // on the threshold: not highlighted, "SHORT"
  s.touchdown_lateral_ft = 0;
  run_debrief(3);
  EXPECT_SCREEN_MATCHES(screen(), "skyroute/tests/fixtures/debrief_final_approach_crash.txt");
}

TEST_F(DebriefTest, FlareALittleHighWithWheelsDownIsAMinorCrash) {
  State& s = state();
  // Cause 5 with wheels at 12 (down) against 10 (up) below gives two different screens.
  s.wheels_pos = 12;
  s.flare_altitude_ft = 95.9f;
  s.touchdown_dist_ft = -2210.2f;
  s.touchdown_lateral_ft = 14.9f;
  run_debrief(5);
  EXPECT_SCREEN_MATCHES(screen(), "skyroute/tests/fixtures/debrief_flare_high_wheels_down.txt");
}

TEST_F(DebriefTest, FlareALittleHighWithWheelsUpIsACrash) {
  State& s = state();
  s.wheels_pos = 10;
  s.flare_altitude_ft = 95.9f;
  s.touchdown_dist_ft = -2210.2f;
  s.touchdown_lateral_ft = 14.9f;
  run_debrief(5);
  EXPECT_SCREEN_MATCHES(screen(), "skyroute/tests/fixtures/debrief_flare_high_wheels_up.txt");
}

TEST_F(DebriefTest, TouchdownShortAndBesideTheRunwayIsHighlighted) {
  State& s = state();
  // A positive distance is short of the runway; 120.4 ft left is past the 100 ft half-width, so
  // both lines are highlighted.
  s.touchdown_dist_ft = 320.7f;
  s.touchdown_lateral_ft = -120.4f;
  run_debrief(7);
  EXPECT_SCREEN_MATCHES(screen(), "skyroute/tests/fixtures/debrief_outside_runway.txt");
}

TEST_F(DebriefTest, TouchdownBeyondTheFarEndReadsInsideWithoutHighlight) {
  State& s = state();
  // 10,600 ft is beyond the 10,500 ft length, yet the line still reads INSIDE, without highlight;
  // 99.9 ft becomes 99, within the half-width.
  s.touchdown_dist_ft = -10600.4f;
  s.touchdown_lateral_ft = 99.9f;
  run_debrief(7);
  EXPECT_EQ(row_text(6), " 10600 FEET INSIDE THE RUNWAY");
  EXPECT_FALSE(reverse_at(6, 2));
  EXPECT_EQ(row_text(8), " 99 FEET TO RIGHT OF RUNWAY CENTERLINE");
  EXPECT_FALSE(reverse_at(8, 2));
}

TEST_F(DebriefTest, RolledPastTheFarEnd) {
  State& s = state();
  s.touchdown_dist_ft = -1500.3f;
  s.touchdown_lateral_ft = -20.5f;
  // 9751 ft is just past the 9750 ft limit of the roll-out, so this is cause 9's far-end ending.
  s.runway_dist_ft = -9751;
  s.lateral_offset_ft = -20.5f;
  run_debrief(9);
  EXPECT_SCREEN_MATCHES(screen(), "skyroute/tests/fixtures/debrief_rolled_off.txt");
}

TEST_F(DebriefTest, RolledOffTheSidesOrBoth) {
  struct Case {
    float dist_ft, lateral_ft;
    std::vector<std::string> tail;  // rows 13 and on
  };
  const std::vector<Case> cases = {
      {-9750, 100, {}},  // both limits belong to the runway
      {-200, -100.5f, {"YOU ROLLED THRU RUNWAY SIDE BORDERS."}},
      {-9800, 150, {"YOU ROLLED PAST FAR END OF RUNWAY.", "YOU ROLLED THRU RUNWAY SIDE BORDERS."}},
  };
  for (const auto& c : cases) {
    // State and console are reset per case, so rows from an earlier case cannot satisfy the
    // checks.
    state() = State{};
    console().restart_program("skyroute");
    console().clear_screen();
    state().runway_dist_ft = c.dist_ft;
    state().lateral_offset_ft = c.lateral_ft;
    run_debrief(9);
    for (int i = 0; i < 3; ++i) {
      const std::string expected = i < static_cast<int>(c.tail.size()) ? c.tail[i] : "";
      EXPECT_EQ(row_text(13 + i), expected) << c.dist_ft << ", " << c.lateral_ft;
    }
  }
}

// The screens without a fixture: every line of them.
TEST_F(DebriefTest, OtherEndingsPrintTheirTexts) {
  // The block every case shares after its own head lines, with the zeros of the reset state.
  const std::string crash_block[] = {"", "                          ---- LOCATION OF CRASH ----",
                                     "", " 0 FEET SHORT OF RUNWAY",
                                     "", " 0 FEET TO RIGHT OF RUNWAY CENTERLINE",
                                     "", "--- SIZE OF RUNWAY IS 10,500 FEET X 200 FEET ---"};
  struct Case {
    float cause;
    std::vector<std::string> head;
  };
  const std::vector<Case> cases = {
      {2,
       {"---------- A CRASH HAS OCCURRED ----------",
        "YOU ACCIDENTALLY STALLED THE AIRCRAFT DURING FINAL APPROACH.",
        "THE STALL OCCURRED AT AN ALTITUDE OF 250 FEET.",
        "THE AIRCRAFT STRUCK THE GROUND IN A NOSE-HIGH ATTITUDE",
        "THE IMPACT RUPTURED THE TAILSECTION OF THE FUSELAGE"}},
      {4,
       {"---------- A CRASH HAS OCCURRED ----------",
        "YOU FLARED AT TOO HIGH AN ALTITUDE DURING FINAL APPROACH.",
        "THE RESULTING STALL OCCURRED AT AN ALTITUDE OF 250 FEET.",
        "THE IMPACT RUPTURED THE FUSELAGE."}},
      {6,
       {"---------- A CRASH HAS OCCURRED ----------", "YOU FORGOT TO LOWER THE LANDING GEAR",
        "THE AIRCRAFT LANDED ON ITS BELLY, CAUSING MODERATE DAMAGE.",
        "ALL PASSENGERS HAVE BEEN SAFELY EVACUATED."}},
      {8,
       {"------------- AN IMPROPER LANDING WAS MADE ----------",
        "YOU FAILED TO EXECUTE A FLARE PRIOR TO TOUCHING DOWN.",
        "THIS IS A VIOLATION OF COMPANY PROCEDURES.", "NO DAMAGE OR INJURIES OCCURRED"}},
  };
  for (const auto& c : cases) {
    state() = State{};
    console().restart_program("skyroute");
    console().clear_screen();
    // Reported rounded down as 250 in the texts that give the altitude.
    state().flare_altitude_ft = 250.99f;
    run_debrief(c.cause);
    std::vector<std::string> expected = c.head;
    for (const auto& text : crash_block) expected.push_back(text);
    // Cause 8 shows a landing-position heading in place of the crash location.
    if (c.cause == 8)
      expected[c.head.size() + 1] = "                          ---- LANDING POSITION ----";
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(row_text(static_cast<int>(i) + 1), expected[i]) << "cause " << c.cause;
    }
    // The row right after the block must be empty, proving nothing more was printed.
    EXPECT_EQ(row_text(static_cast<int>(expected.size()) + 1), "") << "cause " << c.cause;
  }
}

TEST_F(DebriefTest, MissedApproachIsAcknowledgedWithoutPositionBlock) {
  // Leftover text on row 1 shows that the missed-approach screen clears everything but its own two
  // lines.
  console().print_text("LEFT OVER", true);
  run_debrief(10);
  EXPECT_EQ(row_text(1), "----- YOUR MISSED APPROACH SIGNAL IS ACKNOWLEDGED -----");
  EXPECT_EQ(row_text(2), "YOU HAVE FOLLOWED PROPER PROCEDURES.");
  for (int row = 3; row <= 25; ++row) EXPECT_EQ(row_text(row), "") << "row " << row;
}

}  // namespace
}  // namespace skyroute

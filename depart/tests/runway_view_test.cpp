/*
 * Tests the runway view drawn during the takeoff roll. `ViewTest` draws the horizon and the
 * standing runway, then starts the roll. `roll_to` sets the distance and offset and derives the
 * stretch, the distance into it, the light row, the depth step and the symbol column;
 * `draw_runway_view` then paints the screen from those values. The table tests check the derived
 * values, and the screen tests compare rows, or whole fixture files, with expected text.
 */
#include "depart/runway_view.h"

#include <gtest/gtest.h>

#include <string>

#include "console/cp437.h"
#include "console/testing/screen_fixture.h"
#include "depart/roll_model.h"
#include "depart_test_support.h"

namespace depart {
namespace {

using testing::DepartTest;
using testing::row_text;
using testing::row_trimmed;

class ViewTest : public DepartTest {
 protected:
  ViewTest() {
    draw_horizon();
    draw_runway_view();  // the standing runway
    start_roll();
  }
  // The aircraft at this distance and offset, as the roll step leaves the view.
  void roll_to(float runway_dist_ft, float lateral_offset_ft = 0) {
    s.runway_dist_ft = runway_dist_ft;
    s.lateral_offset_ft = lateral_offset_ft;
    update_view_position();
    compute_runway_view();
  }
  const console::Screen& screen() const { return tc.console.screen(); }
};

struct StretchCase {
  float runway_dist_ft;
  float segment;
  float segment_dist_ft;
  float lights_row;
};

TEST_F(ViewTest, StretchesAndDepthFollowTheDistanceRolled) {
  // Stretches are 2500 ft long, and the distance into a stretch is truncated (2500.9 → 2500, 2501
  // → stretch 2 at 1). The light row moves from 10 to 23 over a stretch, about 192.3 ft per row:
  // 192.5 still gives row 10, 193 gives row 11.
  const StretchCase cases[] = {
      {0, 1, 0, 10},          {192.4f, 1, 192, 10},   {192.5f, 1, 192, 10}, {193, 1, 193, 11},
      {2500, 1, 2500, 23},    {2500.9f, 1, 2500, 23}, {2501, 2, 1, 10},     {5001, 3, 1, 10},
      {7499.9f, 3, 2499, 22}, {7501, 4, 1, 10},       {10000, 4, 2500, 23}, {10001, 5, 1, 10},
  };
  for (const auto& c : cases) {
    reset_state();
    start_roll();
    roll_to(c.runway_dist_ft);
    EXPECT_EQ(s.runway_segment, c.segment) << c.runway_dist_ft;
    EXPECT_EQ(s.segment_dist_ft, c.segment_dist_ft) << c.runway_dist_ft;
    EXPECT_EQ(s.lights_row, c.lights_row) << c.runway_dist_ft;
    EXPECT_EQ(s.depth_step, c.lights_row - 10) << c.runway_dist_ft;
  }
}

TEST_F(ViewTest, SymbolColumnFollowsTheOffsetWithinTheScreen) {
  // The column is 40 + 0.35 columns per foot, truncated and kept within 0–79. For example, 20 ft →
  // 47, 2.9 ft → 41, and 120 ft → 82, which is held at 79.
  const std::pair<float, float> cases[] = {{0, 40},   {2.9f, 41}, {-2.9f, 39}, {20, 47},
                                           {-20, 33}, {100, 75},  {-100, 5},   {120, 79},
                                           {-120, 0}, {1000, 79}, {-1000, 0}};
  for (const auto& [offset, column] : cases) {
    roll_to(100, offset);
    EXPECT_EQ(s.symbol_col, column) << offset;
  }
}

TEST_F(ViewTest, StandingRunwayAndAircraft) {
  draw_aircraft_symbol();
  EXPECT_EQ(row_text(screen(), 10), std::string(80, '_'));
  // Row 11+j has its runway edges at columns 29−2j and 51+2j, so the runway widens by four columns
  // per row down to row 23.
  for (int j = 0; j <= 12; ++j) {
    const std::string row = row_text(screen(), 11 + j);
    const std::string expected = std::string(29 - 2 * j, ' ') + "." + std::string(21 + 4 * j, ' ') +
                                 "." + std::string(28 - 2 * j, ' ');
    EXPECT_EQ(row, expected) << "row " << 11 + j;
  }
  // The aircraft symbol stands alone at column 40 on row 24.
  EXPECT_EQ(row_text(screen(), 24),
            std::string(40, ' ') + static_cast<char>(console::kArrowUp) + std::string(39, ' '));
}

TEST_F(ViewTest, LightRowRunsDownTheRunwayAndIsErasedBehind) {
  draw_aircraft_symbol();
  roll_to(0);
  draw_runway_view();
  // The first erase blanks row 24 from column 6 for 71 columns, the aircraft with it.
  EXPECT_EQ(row_trimmed(screen(), 24), "");
  // At depth 0 the light row is drawn on row 11, between the edge markers.
  EXPECT_EQ(row_text(screen(), 11).substr(29, 23), ".       ______        .");
  roll_to(1154);  // depth 6, row 17
  draw_runway_view();
  // Drawing the lights at a new depth clears them from the row where they stood.
  EXPECT_EQ(row_text(screen(), 11).substr(29, 23), ".                     .");
  EXPECT_EQ(row_trimmed(screen(), 17),
            "                 .    _      _      _      _      _      _     .");
  EXPECT_EQ(s.lights_prev_row, 16);
  EXPECT_EQ(s.lights_prev_col, 22);
  EXPECT_EQ(s.lights_prev_width, 36);
}

TEST_F(ViewTest, LightRowAtTheEndOfAStretchStandsOnRow24WithoutScrolling) {
  roll_to(2500);
  draw_runway_view();
  // At 2500 ft (depth 13) six lights, 14 columns apart, stand on row 24 from column 5.
  EXPECT_EQ(row_text(screen(), 24).substr(5, 71),
            "_" + std::string(13, ' ') + "_" + std::string(13, ' ') + "_" + std::string(13, ' ') +
                "_" + std::string(13, ' ') + "_" + std::string(13, ' ') + "_");
  EXPECT_EQ(row_text(screen(), 10), std::string(80, '_'));  // nothing scrolled
}

TEST_F(ViewTest, RunwayEndWipesTheLeversAndTheGroundBeyond) {
  // Text is put where the lever display sits, so the test can show that it gets wiped.
  for (int row = 11; row <= 14; ++row) {
    tc.console.locate(row, 60);
    tc.console.print_text("LEVERS", false);
  }
  roll_to(7400);  // stretch 3, depth 12: the last light row
  draw_runway_view();
  roll_to(7501);  // stretch 4, depth 0
  draw_runway_view();
  // Entering stretch 4 hides the lever display and blanks columns 59–79 of rows 11–14.
  EXPECT_TRUE(s.lever_display_hidden);
  for (int row = 11; row <= 14; ++row) {
    EXPECT_EQ(row_text(screen(), row).substr(59), std::string(21, ' ')) << row;
  }
  EXPECT_EQ(row_trimmed(screen(), 23), "     ." + std::string(69, ' ') + ".");
  // After the last light row, row 11 carries a 23-wide bar from column 29.
  EXPECT_EQ(row_text(screen(), 11).substr(28, 25), " " + std::string(23, '_') + " ");

  roll_to(7500 + 1154);  // depth 6: rows 11 to 16 wiped 47 wide from column 18, bar on row 17
  draw_runway_view();
  EXPECT_SCREEN_MATCHES(screen(), "depart/tests/fixtures/runway_end.txt");
  EXPECT_EQ(s.lights_prev_row, 22);  // still the last light row
}

TEST_F(ViewTest, BeyondTheFourthStretchOnlyTheWipingGoesOn) {
  roll_to(9000);
  draw_runway_view();
  // At 9000 ft, 1500 ft into stretch 4, the depth is 7, so the bar stands on row 18.
  const std::string bar_row = row_text(screen(), 11 + static_cast<int>(s.depth_step));
  roll_to(10001 + 193);  // stretch 5, depth 1
  draw_runway_view();
  EXPECT_EQ(row_trimmed(screen(), 11), "");
  EXPECT_EQ(row_trimmed(screen(), 12), "");
  EXPECT_EQ(row_text(screen(), 11 + 7), bar_row);  // the old bar is left where it was
}

TEST_F(ViewTest, LiftOffSweepLeavesTheHorizonOnRow23) {
  draw_aircraft_symbol();
  s.airborne = true;
  s.horizon_row = 20;
  draw_horizon();
  // Once airborne with `horizon_row` at 20, drawing the horizon clears rows 10–22 and 24 and
  // leaves the line on row 23.
  for (int row = 10; row <= 22; ++row) EXPECT_EQ(row_trimmed(screen(), row), "") << row;
  EXPECT_EQ(row_text(screen(), 23), std::string(80, '_'));
  EXPECT_EQ(row_trimmed(screen(), 24), "");
}

}  // namespace
}  // namespace depart

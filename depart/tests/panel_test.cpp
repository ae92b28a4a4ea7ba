/*
 * Tests the takeoff panel. The fixture draws the panel, each test sets state fields and calls
 * update_takeoff_readouts or draw_lever_labels, and then reads screen cells back. The markers
 * helper finds which rows of a scale column hold the ">" marker.
 */
#include "depart/panel.h"

#include <gtest/gtest.h>

#include <string>

#include "depart_test_support.h"

namespace depart {
namespace {

using testing::DepartTest;
using testing::row_text;

class PanelTest : public DepartTest {
 protected:
  PanelTest() { draw_takeoff_panel(); }
  const console::Screen& screen() const { return tc.console.screen(); }
  // The rows of a scale column that hold ">".
  std::string markers(int column, int first_row, int last_row) const {
    std::string rows;
    for (int row = first_row; row <= last_row; ++row) {
      if (screen().cell(row, column).ch == '>') rows += std::to_string(row) + " ";
    }
    return rows;
  }
};

// Calling the update twice checks that each scale ends with one marker. The expected rows are one
// below each position: throttle 4 on row 5, pitch marker 3 on row 4, and lever positions 13, 11
// and 13 on rows 14, 12 and 14. The colour is also back to normal afterwards.
TEST_F(PanelTest, ScalesMoveTheirSingleMarker) {
  s.throttle_pos = 4;
  s.pitch_deg = -10;
  s.pitch_marker = 3;
  s.flaps_pos = 13;
  s.wheels_pos = 11;
  s.brake_pos = 13;
  update_takeoff_readouts();
  update_takeoff_readouts();  // redrawn whole: the old markers are gone
  EXPECT_EQ(markers(12, 1, 9), "5 ");
  EXPECT_EQ(markers(21, 1, 5), "4 ");
  EXPECT_EQ(row_text(screen(), 6).substr(20, 4), " -10");
  EXPECT_EQ(markers(60, 11, 15), "14 ");
  EXPECT_EQ(markers(68, 11, 15), "12 ");
  EXPECT_EQ(markers(76, 11, 15), "14 ");
  EXPECT_EQ(screen().color(), console::kNormal);
}

// With the indicator hidden, the update writes nothing to columns 60 to 80 of rows 12 to 14 and
// sets no reverse there.
TEST_F(PanelTest, HiddenLeverIndicatorIsLeftAlone) {
  for (int row = 12; row <= 14; ++row) {
    tc.console.locate(row, 60);
    tc.console.print_text(std::string(21, '='), false);
  }
  s.lever_display_hidden = true;
  update_takeoff_readouts();
  for (int row = 12; row <= 14; ++row) {
    EXPECT_EQ(row_text(screen(), row).substr(59), std::string(21, '=')) << row;
    EXPECT_FALSE(screen().cell(row, 60).reverse()) << row;
  }
}

// The symbol at string index 45 is column 46. In the air, no symbol appears anywhere on row 24,
// even with column 46 blanked and symbol_col moved.
TEST_F(PanelTest, AircraftSymbolOnlyOnTheGround) {
  s.symbol_col = 45;
  update_takeoff_readouts();
  EXPECT_EQ(row_text(screen(), 24).find('\x18'), 45u);
  s.airborne = true;
  s.symbol_col = 50;
  tc.console.locate(24, 46);
  tc.console.print_text(" ", false);
  update_takeoff_readouts();
  EXPECT_EQ(row_text(screen(), 24).find('\x18'), std::string::npos);
}

// In the air, draw_lever_labels draws only the lever labels: rows 1 to 8 stay blank on the cleared
// screen.
TEST_F(PanelTest, LeverLabelsAloneInTheAir) {
  tc.console.clear_screen();
  s.airborne = true;
  draw_lever_labels();
  EXPECT_EQ(row_text(screen(), 11).substr(59), "FLAPS   WHEELS  BRAKE");
  EXPECT_EQ(row_text(screen(), 12).substr(59), "  UP      UP      SET");
  EXPECT_EQ(row_text(screen(), 14).substr(59), "  DOWN    DOWN    REL");
  for (int row = 1; row <= 8; ++row) {
    EXPECT_EQ(row_text(screen(), row), std::string(80, ' ')) << row;
  }
}

}  // namespace
}  // namespace depart

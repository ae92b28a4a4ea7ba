/*
 * Tests update_readouts drawing the panel, reading the cells and their reverse attribute back
 * through the StartedTest helpers after state fields are set directly. The cases cover the
 * start-up screen, the rudder, throttle, pitch and lever markers, the flashing stall window, the
 * deviation arrow and the frozen readouts of final approach. update_readouts leaves the console in
 * reverse video, and later prompts are drawn in it.
 */
#include <gtest/gtest.h>

#include "console/testing/screen_fixture.h"
#include "skyroute/core/panel.h"
#include "skyroute/flight/dynamics.h"
#include "skyroute/tests/core_test_support.h"

namespace skyroute::core_testing {
namespace {

using CorePanel = StartedTest;

// The marker character the rudder and deviation bars draw; every other cell of those bars is a
// reverse space.
constexpr unsigned char kArrow = console::kArrowUp;

TEST_F(CorePanel, StartUpPanelWithFirstReadouts) {
  update_readouts();
  EXPECT_SCREEN_MATCHES(screen(), "skyroute/tests/fixtures/core_startup_panel.txt", {{1, 67, 8}});
  EXPECT_EQ(screen().color(), console::kReverse) << "the prompts inherit reverse video";
}

TEST_F(CorePanel, RudderArrowFollowsTheRudder) {
  for (float rudder : {-4.0f, 0.0f, 1.0f, 4.0f}) {
    s().rudder_pos = rudder;
    rudder_marker_step();
    update_readouts();
    // The arrow sits one column right of rudder_col (40 + 2 × rudder): rudder −4 gives column 33
    // and 4 gives 49, so 33–49 spans the whole bar, every cell reverse, with one arrow.
    const int arrow_col = 41 + 2 * static_cast<int>(rudder);
    for (int column = 33; column <= 49; ++column) {
      EXPECT_TRUE(reverse_at(8, column));
      EXPECT_EQ(char_at(8, column) == kArrow, column == arrow_col)
          << "rudder " << rudder << " column " << column;
    }
  }
}

TEST_F(CorePanel, ThrottleMarkerAtRevAndNegativeVerticalSpeed) {
  s().throttle_pos = 7;
  s().vertical_speed_fpm = -1800;
  update_readouts();
  // The throttle lever marker is drawn at row throttle + 1, so REV (7) puts it on row 8, the
  // bottom of the lever column (rows 2–8).
  for (int row = 2; row <= 8; ++row) {
    EXPECT_EQ(char_at(row, 12), row == 8 ? '>' : ' ') << "row " << row;
    EXPECT_TRUE(reverse_at(row, 12));
  }
  EXPECT_EQ(cells(8, 12, 5), ">─REV");
  // −1800 right-aligned in six cells.
  EXPECT_EQ(cells(5, 47, 6), " -1800");
}

TEST_F(CorePanel, PitchAndLeverMarkers) {
  // pitch_marker 3 puts the pitch arrow on row 4, flaps 12 put the flaps arrow on row 13, and the
  // wheels marker stays on row 11 from the start state.
  s().pitch_deg = -5;
  s().pitch_marker = 3;
  s().flaps_pos = 12;
  update_readouts();
  EXPECT_EQ(char_at(2, 21), ' ');
  EXPECT_EQ(char_at(4, 21), '>');
  EXPECT_EQ(cells(5, 20, 4), "  -5");
  EXPECT_EQ(char_at(11, 55), ' ');
  EXPECT_EQ(char_at(13, 55), '>');
  EXPECT_EQ(char_at(11, 63), '>') << "wheels still up";
}

TEST_F(CorePanel, StallWindowFlashesWhileTheWarningLasts) {
  // While stall_flag stays set, each update flips the window's reverse video, starting with
  // reverse after a cycle without the warning.
  update_readouts();  // a cycle without the warning comes first
  s().stall_flag = 1;
  const bool expected[] = {true, false, true, false};
  for (bool reverse : expected) {
    update_readouts();
    for (int column = 20; column <= 24; ++column) EXPECT_EQ(reverse_at(11, column), reverse);
  }
  // This fifth update brings reverse back, so the check below shows the end of the warning drawing
  // the window normal.
  update_readouts();  // reverse again
  s().stall_flag = 0;
  update_readouts();
  EXPECT_FALSE(reverse_at(11, 20)) << "drawn normal when the warning ends";

  // After touchdown the window is no longer redrawn: it keeps what it showed.
  s().stall_flag = 1;
  update_readouts();
  ASSERT_TRUE(reverse_at(11, 20));
  // On the ground the window is skipped, so the reverse left by the update at 251 stays.
  s().on_ground = 1;
  update_readouts();
  EXPECT_TRUE(reverse_at(11, 20));
  EXPECT_EQ(cells(11, 19, 7), ">     <");
}

TEST_F(CorePanel, DeviationArrowOnlyWithAStation) {
  // The deviation arrow too sits one column right of cdi_col: 37 gives column 38; the DME of 12.25
  // shows with one decimal as " 12.3".
  s().vor_flag = " TO ";
  s().cdi_col = 37;
  s().vor_freq_set_mhz = 115.9f;
  s().vor_radial_deg = 238;
  s().dme_nm = 12.25f;
  update_readouts();
  EXPECT_EQ(cells(14, 40, 4), " TO ");
  EXPECT_EQ(cells(12, 39, 5), "115.9");
  EXPECT_EQ(cells(19, 40, 3), "238");
  EXPECT_EQ(cells(23, 39, 5), " 12.3");
  for (int column = 35; column <= 47; ++column) {
    EXPECT_TRUE(reverse_at(18, column));
    EXPECT_EQ(char_at(18, column) == kArrow, column == 38) << "column " << column;
  }
  // With the OUT flag, the deviation bar row is drawn blank.
  s().vor_flag = "OUT ";
  update_readouts();
  for (int column = 35; column <= 47; ++column) EXPECT_EQ(char_at(18, column), ' ');
}

TEST_F(CorePanel, FinalApproachShowsRadarAltitudeAndFreezesNavigationReadouts) {
  // This first update draws the start position, which the approach update below keeps.
  update_readouts();
  // In approach mode, the latitude and longitude just set are not drawn: " 39" and "15.0" remain
  // from the start position (39.8667° and 0.25° = 15.0 minutes), and the VOR shows 0.0, OUT and
  // 999.9 instead of the values set.
  s().approach_mode = 1;
  s().altitude_ft = 1234;
  s().omega_lat_deg = 41;
  s().omega_long_min = 3.5f;
  s().vor_freq_set_mhz = 112.7f;
  s().vor_flag = "FROM";
  s().dme_nm = 5;
  update_readouts();
  EXPECT_EQ(cells(11, 7, 5), " 1234");
  EXPECT_EQ(cells(5, 56, 6), " 1,234");
  EXPECT_EQ(cells(5, 70, 3), " 39");
  EXPECT_EQ(cells(6, 74, 4), "15.0");
  EXPECT_EQ(cells(12, 39, 5), "  0.0");
  EXPECT_EQ(cells(14, 40, 4), "OUT ");
  EXPECT_EQ(cells(23, 39, 5), "999.9");
  EXPECT_EQ(screen().color(), console::kReverse);
}

}  // namespace
}  // namespace skyroute::core_testing

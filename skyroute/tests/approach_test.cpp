// The approach step: movement in the runway frame, ILS deflections (truncated toward zero),
// marker beacons, drift, the runway picture and the limits of the lateral arrow.

#include "skyroute/approach/approach.h"

#include <cmath>
#include <string>
#include <vector>

#include "console/testing/screen_fixture.h"
#include "landing_test_support.h"

namespace skyroute {
namespace {

constexpr float kDegPerRad = 57.2958f;
constexpr float kGlidePathDeg = 2.82471f;
constexpr float kEntryFt = 36481;

class ApproachStepTest : public testing::LandingTest {
 protected:
  ApproachStepTest() {
    State& s = state();
    s.approach_mode = 1;
    s.tuned_runway_heading_deg = 75;
    s.heading_deg = 75;
    s.altitude_ft = 1800;
    s.prev_runway_dist_ft = kEntryFt;
    s.lateral_needle_col = 64;
    s.runway_picture = {std::string(31, '-'), std::string(13, ' ') + ".   ." + std::string(13, ' '),
                        std::string(11, ' ') + ".       .",
                        std::string(9, ' ') + std::string(13, '-')};
  }

  // Holds the aircraft where it is (dt 0) at `dist_ft` and `lateral_ft`, then runs one step.
  void step_at(float dist_ft, float lateral_ft) {
    state().prev_runway_dist_ft = dist_ft;
    state().prev_lateral_offset_ft = lateral_ft;
    state().dt_s = 0;
    approach_step();
  }

  static float tan_deg(float deg) { return std::tan(deg / kDegPerRad); }
};

TEST_F(ApproachStepTest, EntersOnTheGlidePathAtTheEntryDistance) {
  step_at(kEntryFt, 0);
  EXPECT_EQ(state().glide_path_deg, kGlidePathDeg);
  EXPECT_EQ(state().gs_needle, 0);
  EXPECT_EQ(state().loc_needle, 0);
  EXPECT_EQ(state().marker_lamp, 1);  // outer marker
  state().altitude_ft = 2000;         // about 3.14 degrees
  step_at(kEntryFt, 0);
  EXPECT_NEAR(state().elevation_deg, 3.14f, 0.005f);
  EXPECT_EQ(state().gs_needle, 1);
}

TEST_F(ApproachStepTest, GlideSlopeNeedleTruncatesTowardZero) {
  const std::vector<std::pair<float, float>> cases = {
      {0.2f, 0},  {0.3f, 1},   {0.6f, 2},   {0.8f, 3},   {2.5f, 3},
      {-0.2f, 0}, {-0.3f, -1}, {-0.6f, -2}, {-0.8f, -3}, {-2.5f, -3},
  };
  for (const auto& [above_deg, want] : cases) {
    state().altitude_ft = kEntryFt * tan_deg(kGlidePathDeg + above_deg);
    step_at(kEntryFt, 0);
    EXPECT_EQ(state().gs_needle, want) << above_deg << " degrees above the path";
  }
}

TEST_F(ApproachStepTest, LocalizerNeedleTruncatesAndPointsToTheCentreline) {
  // Positive offsets are right of the centreline: the needle stands left of centre.
  const std::vector<std::pair<float, float>> cases = {
      {0, 0}, {0.2f, 0}, {0.6f, -2}, {-0.6f, 2}, {1.7f, -6}, {1.8f, -7}, {-4, 7},
  };
  for (const auto& [right_deg, want] : cases) {
    const float lateral = 20000 * tan_deg(std::fabs(right_deg)) * (right_deg < 0 ? -1.0f : 1.0f);
    step_at(20000, lateral);
    EXPECT_EQ(state().loc_needle, want) << right_deg << " degrees right";
  }
}

TEST_F(ApproachStepTest, MarkerZonesAndBeamWidth) {
  struct Case {
    float dist, lateral, lit;
  };
  const std::vector<Case> cases = {
      {38000, 0, 0},
      {37999.5f, 0, 1},
      {34960.5f, 0, 1},
      {34960, 0, 0},
      {20000, 0, 0},
      {5574, 0, 0},
      {5573.5f, 0, 1},
      {2534.5f, 0, 1},
      {2534, 0, 0},
      {1000, 0, 0},
      {36000, 36000 * tan_deg(2.4f), 1},
      {36000, -36000 * tan_deg(2.6f), 0},
      {4000, 4000 * tan_deg(2.6f), 0},
  };
  for (const auto& c : cases) {
    step_at(c.dist, c.lateral);
    EXPECT_EQ(state().marker_lamp, c.lit) << c.dist << ", " << c.lateral;
    // The lamp: two cells between the panel's "> <", reverse video when lit.
    EXPECT_EQ(reverse_at(19, 22), c.lit == 1) << c.dist;
    EXPECT_EQ(reverse_at(19, 23), c.lit == 1) << c.dist;
    EXPECT_EQ(screen().color(), console::kNormal);
  }
}

TEST_F(ApproachStepTest, MovesAlongTheTrackAndDriftsWithTheCrosswind) {
  struct Case {
    const char* name;
    float heading, runway_heading, crosswind, on_ground;
    float want_dist_change, want_lateral, want_heading;
  };
  const float step = 150 * 2 * 1.69f;  // 150 knots for 2 seconds
  const float s5 = std::sin(5 / kDegPerRad), c5 = std::cos(5 / kDegPerRad);
  const std::vector<Case> cases = {
      {"on the runway heading", 75, 75, 10, 0, -step, 2 * 16.9f, 75},
      {"negative crosswind drifts left", 75, 75, -10, 0, -step, -2 * 16.9f, 75},
      {"nose 5 degrees right", 80, 75, 0, 0, -c5 * step, s5 * step, 80},
      {"nose right across north", 3, 358, 0, 0, -c5 * step, s5 * step, 3},
      {"nose left across north", 355, 0, 0, 0, -c5 * step, -s5 * step, 355},
      {"on the ground: no drift, runway heading", 78, 75, 10, 1, -step, 0, 75},
  };
  for (const auto& c : cases) {
    State& s = state();
    s.heading_deg = c.heading;
    s.tuned_runway_heading_deg = c.runway_heading;
    s.crosswind_kt = c.crosswind;
    s.on_ground = c.on_ground;
    s.rudder_pos = 1;
    s.airspeed_kt = 150;
    s.dt_s = 2;
    s.prev_runway_dist_ft = 20000;
    s.prev_lateral_offset_ft = 0;
    approach_step();
    EXPECT_NEAR(s.runway_dist_ft - 20000, c.want_dist_change, 0.01f) << c.name;
    EXPECT_NEAR(s.lateral_offset_ft, c.want_lateral, 0.01f) << c.name;
    EXPECT_EQ(s.heading_deg, c.want_heading) << c.name;
    EXPECT_EQ(s.rudder_pos, c.on_ground == 1 ? 0 : 1) << c.name;
    EXPECT_EQ(s.prev_runway_dist_ft, s.runway_dist_ft) << c.name;
    EXPECT_EQ(s.prev_lateral_offset_ft, s.lateral_offset_ft) << c.name;
  }
}

TEST_F(ApproachStepTest, RunwayPictureAppearsOnceFrom12000Feet) {
  step_at(12000.5f, 0);
  EXPECT_EQ(state().runway_picture_shown, 0);
  EXPECT_EQ(row_text(15, 50), "");
  EXPECT_EQ(row_text(18, 50), "");  // no arrow without the picture
  step_at(12000, 0);
  EXPECT_EQ(state().runway_picture_shown, 1);
  EXPECT_EQ(row_text(15, 50), "             .   .");
  EXPECT_EQ(row_text(16, 50), "           .       .");
  EXPECT_EQ(row_text(17, 50), "         -------------");
  EXPECT_EQ(char_at(18, 65), console::kArrowUp);
  // Never redrawn: what covers it stays.
  console().locate(16, 50);
  console().print_text("X", true);
  step_at(11000, 0);
  EXPECT_EQ(char_at(16, 50), 'X');
}

TEST_F(ApproachStepTest, LateralArrowFollowsTheOffsetWithinItsLimits) {
  state().runway_picture_shown = 1;
  const std::vector<std::pair<float, int>> cases = {
      {0, 65},   {16.8f, 66}, {-16.8f, 64}, {100, 70},  {-100, 60},  {250, 79},
      {251, 80}, {-250, 51},  {-251, 50},   {5000, 80}, {-5000, 50}, {3, 65},
  };
  for (const auto& [lateral, want_column] : cases) {
    step_at(5000, lateral);
    EXPECT_EQ(state().lateral_needle_col, want_column - 1) << lateral;
    // The previous arrow is erased: exactly one arrow on the row.
    std::string arrows;
    for (int column = 1; column <= 80; ++column) {
      if (char_at(18, column) == console::kArrowUp) arrows += std::to_string(column) + " ";
    }
    EXPECT_EQ(arrows, std::to_string(want_column) + " ") << lateral;
  }
}

TEST_F(ApproachStepTest, NeedlesFreezeFromTheCycleAfterPassing750Feet) {
  State& s = state();
  s.airspeed_kt = 100;
  s.dt_s = 1;  // 169 feet per step
  s.prev_runway_dist_ft = 800;
  s.prev_lateral_offset_ft = 60;
  approach_step();  // tested 800: draws
  EXPECT_EQ(s.loc_needle_prev, s.loc_needle);
  EXPECT_LT(s.prev_runway_dist_ft, 750);
  const float drawn = s.loc_needle_prev;
  s.prev_lateral_offset_ft = -60;  // the needle would swing across
  approach_step();
  EXPECT_NE(s.loc_needle, drawn);
  EXPECT_EQ(s.loc_needle_prev, drawn);
  step_at(750, 0);
  EXPECT_EQ(s.loc_needle_prev, drawn);
}

TEST_F(ApproachStepTest, AtTheAimPointBothAnglesAre90Degrees) {
  state().altitude_ft = 50;
  step_at(0, 0);
  EXPECT_EQ(state().elevation_deg, 90);
  EXPECT_EQ(state().azimuth_deg, 90);
  EXPECT_EQ(state().gs_needle, 3);
  EXPECT_EQ(state().loc_needle, -7);
  EXPECT_EQ(state().marker_lamp, 0);
  step_at(-100, -20);  // beyond the aim point the program goes on as usual
  EXPECT_LT(state().elevation_deg, 0);
  EXPECT_EQ(state().gs_needle, -3);
}

// The whole approach display after one step 11,000 feet out: glide slope one row low,
// localizer two columns left, the middle marker not yet reached, runway picture and arrow.
TEST_F(ApproachStepTest, ApproachDisplay) {
  State& s = state();
  s.altitude_ft = 11000 * tan_deg(kGlidePathDeg + 0.3f);
  step_at(11000, 11000 * tan_deg(0.6f));
  EXPECT_SCREEN_MATCHES(screen(), "skyroute/tests/fixtures/approach_display.txt");
}

}  // namespace
}  // namespace skyroute

#include "depart/cycle.h"

#include <gtest/gtest.h>

#include <string>

#include "console/testing/screen_fixture.h"
#include "depart/panel.h"
#include "depart/roll_model.h"
#include "depart/runway_view.h"
#include "depart_test_support.h"

namespace depart {
namespace {

using testing::DepartTest;
using testing::row_trimmed;

// A takeoff cycle on a standing clock unless a test moves it; the panel and the standing
// runway are on the screen as the start-up leaves them.
class CycleTest : public DepartTest {
 protected:
  CycleTest() {
    tc.console.set_clock("07:59:00");
    s.clock_s = 28740;
    s.last_cycle_clock_s = 28740;
    draw_takeoff_panel();
    draw_horizon();
  }
  Entry cycle(Entry entry = Entry::kTop, const std::string& key = "") {
    if (!key.empty()) tc.console.keys().push(key);
    return takeoff_cycle(entry);
  }
  // On the runway at speed, as the roll leaves the state.
  void rolling_at(float airspeed_kt, float runway_dist_ft = 5000) {
    s.brake_released = true;
    s.brake_pos = 13;
    s.roll_started = true;
    s.throttle_pos = 1;
    s.runway_segment = 1;
    s.lights_prev_row = 23;
    s.lights_prev_col = 5;
    s.lights_prev_width = 71;
    s.last_drift_clock_s = s.clock_s;
    s.airspeed_kt = airspeed_kt;
    s.ground_speed_fps = airspeed_kt / 0.5907442f;
    s.runway_dist_ft = runway_dist_ft;
  }
  const console::Screen& screen() const { return tc.console.screen(); }
};

TEST_F(CycleTest, BrakeSetBurnsFuelAndNothingElse) {
  cycle(Entry::kView);
  tc.host.advance_s(1);
  s.throttle_pos = 1;  // whatever the throttle
  EXPECT_EQ(cycle(), Entry::kTop);
  tc.host.advance_s(2);
  cycle();
  EXPECT_EQ(s.fuel_lb, 200000 - 3 * 40);
  EXPECT_EQ(s.runway_dist_ft, 0);
  EXPECT_EQ(s.airspeed_kt, 0);
  EXPECT_FALSE(s.roll_started);
  EXPECT_EQ(row_trimmed(screen(), 1).substr(66), "07:59:03");
}

TEST_F(CycleTest, TwoCyclesInTheSameSecondMoveNothingTheSecondTime) {
  rolling_at(100);
  tc.host.advance_s(1);
  cycle();
  const State before = s;
  EXPECT_EQ(cycle(), Entry::kView);
  EXPECT_EQ(s.dt_s, 0);
  EXPECT_EQ(s.runway_dist_ft, before.runway_dist_ft);
  EXPECT_EQ(s.fuel_lb, before.fuel_lb);
  EXPECT_EQ(s.airspeed_kt, before.airspeed_kt);
}

TEST_F(CycleTest, BrakeReleaseStartsTheRollInTheSameCycle) {
  cycle(Entry::kView, "B");
  EXPECT_TRUE(s.roll_started);
  EXPECT_EQ(s.last_drift_clock_s, 28740);
  EXPECT_EQ(s.acceleration_fps2, roll_acceleration_fps2(kThrottleIdle));  // still at idle
  // The next pass draws the first light row, which erases row 24 under the runway.
  EXPECT_EQ(cycle(Entry::kView), Entry::kView);
  EXPECT_EQ(row_trimmed(screen(), 11).substr(37, 6), "______");
}

TEST_F(CycleTest, NoseUpBelowRotationSpeedStrikesTheTailInThatCycle) {
  rolling_at(120);
  cycle(Entry::kTop, "2");
  EXPECT_EQ(s.pitch_deg, 10);
  EXPECT_EQ(s.failure_kind, 1);
  EXPECT_TRUE(tc.console.ended());
}

TEST_F(CycleTest, TooMuchNoseUpStrikesTheTailAtAnySpeed) {
  rolling_at(160);
  s.pitch_deg = 10;
  s.flaps_lowered = true;
  cycle(Entry::kTop, "2");
  EXPECT_EQ(s.failure_kind, 1);
  EXPECT_TRUE(tc.console.ended());
}

TEST_F(CycleTest, NoseDownOnTheGroundIsNoFailure) {
  rolling_at(100);
  cycle(Entry::kTop, "8");
  EXPECT_EQ(s.pitch_deg, -10);
  EXPECT_FALSE(tc.console.ended());
}

TEST_F(CycleTest, LeavingTheRunwayComesBeforeTheRotation) {
  rolling_at(155);
  s.flaps_lowered = true;
  s.lateral_offset_ft = 100.5f;
  cycle(Entry::kTop, "2");
  EXPECT_EQ(s.failure_kind, 2);
  EXPECT_EQ(s.altitude_ft, 0);
  EXPECT_EQ(row_trimmed(screen(), 14), " YOU FAILED TO STAY WITHIN THE RUNWAY BOUNDARIES.");
}

TEST_F(CycleTest, ExactlyAtTheRunwayLimitsTheRollGoesOn) {
  rolling_at(100, 10500);
  s.lateral_offset_ft = -100;  // the clock stands: the aircraft stays at the limits
  EXPECT_EQ(cycle(), Entry::kView);
  EXPECT_FALSE(tc.console.ended());
}

TEST_F(CycleTest, WithoutFlapsTheNoseUpAircraftRollsOn) {
  rolling_at(155);
  EXPECT_EQ(cycle(Entry::kTop, "2"), Entry::kView);
  EXPECT_EQ(s.altitude_ft, 0);
  EXPECT_FALSE(tc.console.ended());
}

TEST_F(CycleTest, LiftOffThenTransitionOneCycleLater) {
  rolling_at(151, 8300);
  s.flaps_lowered = true;
  s.flaps_pos = 13;
  tc.host.advance_s(1);
  EXPECT_EQ(cycle(Entry::kTop, "2"), Entry::kView);  // the lift-off cycle
  EXPECT_EQ(s.altitude_ft, 25);
  EXPECT_FALSE(s.airborne);
  EXPECT_NEAR(s.vertical_speed_fpm, 0.173648f * s.airspeed_kt * 101.58f, 1);
  const float dist = s.runway_dist_ft;

  tc.host.advance_s(1);
  EXPECT_EQ(cycle(Entry::kView), Entry::kTop);  // the transition
  EXPECT_TRUE(s.airborne);
  EXPECT_GT(s.runway_dist_ft, dist);  // one more roll step
  EXPECT_GT(s.altitude_ft, 25 + 40);
  EXPECT_EQ(row_trimmed(screen(), 5).substr(55, 6), "    25");  // shown by this cycle's readouts
  EXPECT_SCREEN_MATCHES(screen(), "depart/tests/fixtures/lift_off.txt", {{1, 67, 8}});
}

TEST_F(CycleTest, KeysRightAfterTheLiftOffStillActAsOnTheGround) {
  rolling_at(151, 8300);
  s.flaps_lowered = true;
  s.flaps_pos = 13;
  cycle(Entry::kTop, "2");
  cycle(Entry::kView, "W");  // the transition cycle
  EXPECT_EQ(s.wheels_pos, 13);
  cycle(Entry::kTop, "W");  // first climb-out step: climb_out is set after the key
  EXPECT_EQ(s.wheels_pos, 13);
  EXPECT_TRUE(s.climb_out);
  cycle(Entry::kTop, "W");
  EXPECT_EQ(s.wheels_pos, 11);
  cycle(Entry::kTop, "2");
  EXPECT_EQ(s.pitch_deg, 10);  // pitch locked in the climb-out
}

TEST_F(CycleTest, SteeringPitchAndThrustKeysInTheTwoCyclesAfterTheLiftOff) {
  rolling_at(151, 8300);
  s.flaps_lowered = true;
  s.flaps_pos = 13;
  cycle(Entry::kTop, "2");  // lift-off at +10
  const float heading = s.heading_deg;
  cycle(Entry::kView, ".");  // the transition cycle still steers
  EXPECT_EQ(s.heading_deg, heading + 1);
  s.flaps_pos = 11;         // even with the flaps up, S waits for the climb-out
  cycle(Entry::kTop, "S");  // first climb-out step: climb_out is set after the key
  EXPECT_EQ(s.throttle_pos, 1);
  EXPECT_TRUE(s.climb_out);
}

TEST_F(CycleTest, NoseUpInTheTransitionCycleIsNotATailStrike) {
  rolling_at(151, 8300);
  s.flaps_lowered = true;
  s.flaps_pos = 13;
  cycle(Entry::kTop, "2");
  cycle(Entry::kView, "2");  // airborne now: the rotation tests no longer run
  EXPECT_EQ(s.pitch_deg, 20);
  EXPECT_TRUE(s.airborne);
  EXPECT_FALSE(tc.console.ended());
}

}  // namespace
}  // namespace depart

/*
 * Tests the takeoff roll model through the shared state `s`. The `RollTest` fixture sets the clock
 * and starts the roll. Each roll test then sets an acceleration and a time step and calls
 * `roll_step`, which advances ground speed, airspeed, runway distance and lateral offset, and lets
 * the heading drift on the clock. The `DepartTest` cases after it check fuel burn, vertical speed
 * from pitch and airspeed, and altitude stopping at the ground.
 */
#include "depart/roll_model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "depart_test_support.h"

namespace depart {
namespace {

using testing::DepartTest;

class RollTest : public DepartTest {
 protected:
  RollTest() {
    // 28800 s is 08:00:00; the drift test counts its 18-second intervals from this value.
    s.clock_s = 28800;
    start_roll();
  }
  // One roll step at full thrust with the clock standing at the roll start (no disturbance).
  void full_thrust_step(float dt_s) {
    // `roll_step` reads `s.acceleration_fps2`, so it is set again before every step.
    s.acceleration_fps2 = roll_acceleration_fps2(kThrottleMax);
    s.dt_s = dt_s;
    roll_step();
  }
};

TEST_F(RollTest, FromStandstillAtMaxWithOneSecondSteps) {
  int steps = 0;
  while (!(s.airspeed_kt > 50)) {
    full_thrust_step(1);
    ++steps;
  }
  // Twenty-two one-second steps at full thrust are the first to take the airspeed past 50 kt,
  // landing at 52.3 kt.
  EXPECT_EQ(steps, 22);
  EXPECT_NEAR(s.airspeed_kt, 52.3f, 0.05f);
  while (!(s.airspeed_kt >= 150)) {
    full_thrust_step(1);
    ++steps;
  }
  EXPECT_EQ(steps, 64);
  EXPECT_NEAR(s.airspeed_kt, 152.3f, 0.05f);
  // Speed grows linearly (4.028 fps² × 64 s) and distance is half of acceleration × t²: 2.014 ×
  // 4096 ≈ 8249.3 ft, truncated to 8249.
  EXPECT_NEAR(s.ground_speed_fps, 4.028f * 64, 0.01f);
  EXPECT_NEAR(s.runway_dist_ft, 2.014f * 64 * 64, 0.5f);
  EXPECT_EQ(std::trunc(s.runway_dist_ft), 8249);
  EXPECT_NEAR(s.lateral_offset_ft, 0, 0.01f);  // heading 075 runs along the centre line
}

TEST_F(RollTest, AtIdleTheAircraftCreeps) {
  s.acceleration_fps2 = roll_acceleration_fps2(kThrottleIdle);
  s.dt_s = 1;
  roll_step();
  roll_step();
  // With acceleration a and two 1 s steps, speed is 2a and distance is a·t²/2 = 2a, so both come
  // out at 0.8056.
  EXPECT_NEAR(s.ground_speed_fps, 0.8056f, 1e-5f);
  EXPECT_NEAR(s.runway_dist_ft, 0.8056f, 1e-5f);
}

TEST_F(RollTest, NoTimeStepMovesNothing) {
  full_thrust_step(1);
  const State before = s;
  // A zero step must change nothing; the heading stays too, because the clock has not moved.
  full_thrust_step(0);
  EXPECT_EQ(s.ground_speed_fps, before.ground_speed_fps);
  EXPECT_EQ(s.runway_dist_ft, before.runway_dist_ft);
  EXPECT_EQ(s.lateral_offset_ft, before.lateral_offset_ft);
  EXPECT_EQ(s.heading_deg, before.heading_deg);
}

TEST_F(RollTest, HeadingAwayFromTheRunwayMovesTheAircraftSideways) {
  s.heading_deg = 74;  // 200 feet in one step: 100 fps mean speed
  s.ground_speed_fps = 100;
  s.acceleration_fps2 = 0;
  s.dt_s = 2;
  roll_step();
  // Heading 074 is 1° off the 075 runway: 200 × sin 1° ≈ 3.49 ft to the left and 200 × cos 1° ≈
  // 199.97 ft along it.
  EXPECT_NEAR(s.lateral_offset_ft, -3.49f, 0.01f);
  EXPECT_NEAR(s.runway_dist_ft, 199.97f, 0.01f);
  s.heading_deg = 77;
  roll_step();
  // At 077 the heading is 2° to the right, adding 200 × sin 2° ≈ 6.98 ft.
  EXPECT_NEAR(s.lateral_offset_ft, -3.49f + 6.98f, 0.02f);
}

TEST_F(RollTest, HeadingDriftsLowerEveryEighteenClockSeconds) {
  s.acceleration_fps2 = 0;
  s.dt_s = 0;
  // Seventeen seconds after the roll start, no drift is due yet.
  s.clock_s = 28800 + 17;
  roll_step();
  EXPECT_EQ(s.heading_deg, 75);
  // Due at 18 seconds, also in a cycle with no time step.
  s.clock_s = 28800 + 18;
  roll_step();
  const float first = 75 - s.heading_deg;
  EXPECT_TRUE(first == 1 || first == 2) << first;
  // The drift second is recorded, so a second step in the same clock second does not drift again.
  EXPECT_EQ(s.last_drift_clock_s, 28818);
  roll_step();  // the same second: not due again
  EXPECT_EQ(75 - s.heading_deg, first);
  // Over many disturbances both sizes occur, never anything else.
  int ones = 0, twos = 0;
  for (int i = 2; i < 60; ++i) {
    const float before = s.heading_deg;
    // Each pass moves the clock one further 18-second interval on.
    s.clock_s = 28800 + 18.0f * static_cast<float>(i);
    roll_step();
    const float change = before - s.heading_deg;
    ASSERT_TRUE(change == 1 || change == 2) << change;
    (change == 1 ? ones : twos) += 1;
  }
  // Each size must appear more than 10 times in 58 drifts.
  EXPECT_GT(ones, 10);
  EXPECT_GT(twos, 10);
}

TEST_F(DepartTest, FuelBurnsFortyPoundsPerSecondWhateverTheThrottle) {
  s.dt_s = 2;
  s.throttle_pos = 1;
  burn_fuel();
  // 40 lb/s × 2 s = 80 lb, so 200000 drops to 199920 at throttle 1.
  EXPECT_EQ(s.fuel_lb, 199920);
  EXPECT_NEAR(s.fuel_pct, 64.08f, 0.01f);
  s.fuel_lb = 20;
  burn_fuel();  // no lower limit
  EXPECT_EQ(s.fuel_lb, -60);
}

TEST_F(DepartTest, VerticalSpeedFromPitchAndAirspeed) {
  s.airspeed_kt = 152.3f;
  s.pitch_deg = 10;
  update_vertical_speed();
  // The sign follows the pitch, and equal pitches up and down give mirrored rates.
  EXPECT_NEAR(s.vertical_speed_fpm, 2686, 1);
  s.pitch_deg = -10;
  update_vertical_speed();
  EXPECT_NEAR(s.vertical_speed_fpm, -2686, 1);
  s.pitch_deg = 0;
  update_vertical_speed();
  EXPECT_EQ(s.vertical_speed_fpm, 0);
}

TEST_F(DepartTest, AltitudeFollowsTheVerticalSpeedAndStopsAtTheGround) {
  s.altitude_ft = 25;
  s.vertical_speed_fpm = 2700;
  s.dt_s = 2;
  update_altitude();
  // 2700 fpm × 2 s / 60 = 90 ft, so 25 becomes 115. Then −6000 × 2 / 60 = −200 ft takes it below
  // zero, and it is held at 0.
  EXPECT_EQ(s.altitude_ft, 115);
  s.vertical_speed_fpm = -6000;
  update_altitude();
  EXPECT_EQ(s.altitude_ft, 0);
}

}  // namespace
}  // namespace depart

/*
 * Tests the flight-model steps one at a time on the started state: airspeed, vertical speed,
 * altitude, turn, rudder marker and reverse thrust. Each step reads and writes fields of the
 * shared State; the tests set its inputs directly and call a single step, so the order the cycle
 * runs them in is not exercised here.
 */
#include "skyroute/flight/dynamics.h"

#include <gtest/gtest.h>

#include "skyroute/tests/core_test_support.h"

namespace skyroute::core_testing {
namespace {

using Dynamics = StartedTest;

TEST_F(Dynamics, AirspeedFollowsThrottlePitchAndFlaps) {
  struct Case {
    float throttle, pitch, flaps, knots;
  };
  // With flaps at exactly 10 the full speed applies; any other flap setting gives a third of it
  // plus 20, e.g. idle full nose up 120 → 120/3 + 20 = 60, and the fastest 780 → 280.
  const Case cases[] = {
      {4, 10, 10, 380.0f},          // the start state
      {1, 0, 10, 700.0f},           // MAX, level
      {6, 40, 10, 120.0f},          // IDLE, full nose up
      {1, -40, 10, 780.0f},         // the fastest
      {6, 0, 12, 200.0f / 3 + 20},  // flaps down: a third plus 20
      {6, 40, 12, 60.0f},          {1, -40, 12, 280.0f},
      {4, 0, 11, 400.0f / 3 + 20},  // only 10 counts as flaps up
  };
  for (const auto& c : cases) {
    s().throttle_pos = c.throttle;
    s().pitch_deg = c.pitch;
    s().flaps_pos = c.flaps;
    airspeed_step();
    EXPECT_NEAR(s().airspeed_kt, c.knots, 0.01f)
        << "throttle " << c.throttle << " pitch " << c.pitch << " flaps " << c.flaps;
  }
}

TEST_F(Dynamics, VerticalSpeedFromPitchAndAirspeed) {
  // 380 kt at 10° gives about 6704 fpm; the sign follows the pitch, and level flight gives 0.
  s().airspeed_kt = 380;
  s().pitch_deg = 10;
  vertical_speed_step();
  EXPECT_NEAR(s().vertical_speed_fpm, 6704.0f, 1.0f);
  s().pitch_deg = -10;
  vertical_speed_step();
  EXPECT_NEAR(s().vertical_speed_fpm, -6704.0f, 1.0f);
  s().pitch_deg = 0;
  vertical_speed_step();
  EXPECT_EQ(s().vertical_speed_fpm, 0.0f);

  // While the stall warning is on the vertical speed belongs to the end-of-flight tests.
  s().vertical_speed_fpm = -500;
  s().pitch_deg = 20;
  s().stall_flag = 1;
  vertical_speed_step();
  EXPECT_EQ(s().vertical_speed_fpm, -500.0f);

  // On the ground it is 0 whatever the pitch, stall warning or not.
  s().on_ground = 1;
  vertical_speed_step();
  EXPECT_EQ(s().vertical_speed_fpm, 0.0f);
}

TEST_F(Dynamics, AltitudeIntegratesOverElapsedTimeWithinLimits) {
  struct Case {
    float altitude, vs, dt, on_ground, expected;
  };
  // 12/60 of 6000 fpm is 1200 ft, so 1900 → 3100; the ceiling is 45,000, the floor 0, and on the
  // ground the altitude stays.
  const Case cases[] = {
      {1900, 6000, 12, 0, 3100},   // 12/60 of the vertical speed
      {1900, 6000, 0, 0, 1900},    // no second passed
      {44990, 6000, 1, 0, 45000},  // the ceiling
      {100, -12000, 1, 0, 0},      // never below the runway
      {500, -6000, 10, 1, 500},    // frozen on the ground
  };
  for (const auto& c : cases) {
    s().altitude_ft = c.altitude;
    s().vertical_speed_fpm = c.vs;
    s().dt_s = c.dt;
    s().on_ground = c.on_ground;
    altitude_step();
    EXPECT_FLOAT_EQ(s().altitude_ft, c.expected) << "from " << c.altitude;
    EXPECT_EQ(s().vertical_speed_fpm, c.vs) << "the clamps leave the vertical speed";
  }
}

TEST_F(Dynamics, CruiseTurnByRudderStepNormalised) {
  struct Case {
    float heading, rudder, expected;
  };
  // Rudder 1 turns 1°, 2 turns 10°, 3 turns 20° and 4 turns 30°, with the same values left, and
  // the result wraps into 0–359: 355 + 10 = 5, 0 − 1 = 359, 359 + 1 = 0.
  const Case cases[] = {
      {75, 0, 75}, {75, 1, 76},  {75, -2, 65}, {75, 3, 95},  {75, -4, 45},
      {355, 2, 5}, {5, -3, 345}, {0, -1, 359}, {350, 4, 20}, {359, 1, 0},
  };
  for (const auto& c : cases) {
    s().heading_deg = c.heading;
    s().rudder_pos = c.rudder;
    turn_step();
    EXPECT_FLOAT_EQ(s().heading_deg, c.expected) << c.heading << " with rudder " << c.rudder;
    EXPECT_EQ(s().rudder_pos, c.rudder) << "the cruise rudder stays where it is";
  }
}

TEST_F(Dynamics, HeldRudderKeepsTurningEveryCycle) {
  s().heading_deg = 75;
  s().rudder_pos = 4;
  s().dt_s = 0;  // the turn is per cycle, not per second
  // Rudder 4 adds 30° on each call: 75 → 105 → 135 → 165.
  for (float expected : {105.0f, 135.0f, 165.0f}) {
    turn_step();
    EXPECT_FLOAT_EQ(s().heading_deg, expected);
  }
  EXPECT_EQ(s().rudder_pos, 4.0f);
}

TEST_F(Dynamics, ApproachTurnIsOneDegreeAndRudderSpringsBack) {
  // In approach mode the turn is 1° toward the rudder whatever its size; then the rudder springs
  // back to 0, with the marker at column 40.
  s().approach_mode = 1;
  s().heading_deg = 75;
  s().rudder_pos = -4;
  turn_step();
  rudder_marker_step();
  EXPECT_FLOAT_EQ(s().heading_deg, 74.0f);
  EXPECT_EQ(s().rudder_pos, 0.0f);
  EXPECT_EQ(s().rudder_col, 40.0f);

  s().heading_deg = 0;
  s().rudder_pos = -1;
  turn_step();
  EXPECT_FLOAT_EQ(s().heading_deg, 359.0f);

  s().rudder_pos = 0;
  turn_step();
  EXPECT_FLOAT_EQ(s().heading_deg, 359.0f);

  s().heading_deg = 359;
  s().rudder_pos = 2;
  turn_step();
  EXPECT_FLOAT_EQ(s().heading_deg, 0.0f);
}

TEST_F(Dynamics, GoAroundTurnsAsInTheCruise) {
  s().approach_mode = 1;
  // Go-around restores the cruise turn: rudder 2 gives +10° and the rudder stays.
  s().go_around_mode = 1;
  s().heading_deg = 75;
  s().rudder_pos = 2;
  turn_step();
  EXPECT_FLOAT_EQ(s().heading_deg, 85.0f);
  EXPECT_EQ(s().rudder_pos, 2.0f);
}

TEST_F(Dynamics, RudderArrowColumn) {
  for (float rudder : {-4.0f, -1.0f, 0.0f, 3.0f, 4.0f}) {
    s().rudder_pos = rudder;
    rudder_marker_step();
    // The marker column is 40 + 2 × rudder: −4 gives 32 and 4 gives 48.
    EXPECT_EQ(s().rudder_col, 40 + 2 * rudder);
  }
}

TEST_F(Dynamics, ReverseThrustDeceleratesToRestInThe74thSecond) {
  s().airspeed_kt = 140;
  s().dt_s = 1;
  // The first call sets reverse_started and the roll-out speed in feet per second; the airspeed is
  // that speed × 0.590514, so 233.85 becomes 138.09 kt.
  reverse_thrust_step();
  EXPECT_EQ(s().reverse_started, 1.0f);
  EXPECT_NEAR(s().rollout_speed_fps, 233.85f, 0.01f);
  EXPECT_NEAR(s().airspeed_kt, 138.09f, 0.01f);
  int seconds = 1;
  // Counts the calls until rest; the 200-call cap ends the loop if the speed never reaches 0.
  while (s().airspeed_kt > 0 && seconds < 200) {
    reverse_thrust_step();
    ++seconds;
  }
  EXPECT_EQ(seconds, 74);
  // One more call at rest leaves both speeds at 0, not below.
  reverse_thrust_step();
  EXPECT_EQ(s().airspeed_kt, 0.0f);
  EXPECT_EQ(s().rollout_speed_fps, 0.0f);
}

TEST_F(Dynamics, ReverseThrustResumesFromTheSpeedItReached) {
  s().airspeed_kt = 140;
  s().dt_s = 10;
  reverse_thrust_step();
  const float reached = s().rollout_speed_fps;
  // Out of REV the airspeed follows the throttle again; back in REV the roll-out speed counts.
  s().throttle_pos = 6;
  airspeed_step();
  // Checks that airspeed_step really moved the airspeed, so the check below proves the roll-out
  // speed was used.
  ASSERT_NE(s().airspeed_kt, reached * 0.590514f);
  // With no time passing, the step resumes from rollout_speed_fps rather than the airspeed, and
  // leaves it unchanged.
  s().dt_s = 0;
  reverse_thrust_step();
  EXPECT_FLOAT_EQ(s().rollout_speed_fps, reached);
  EXPECT_FLOAT_EQ(s().airspeed_kt, reached * 0.590514f);
}

}  // namespace
}  // namespace skyroute::core_testing

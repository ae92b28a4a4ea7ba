/*
 * Tests one main cycle of the core against a manually driven host clock. time_step turns the whole
 * seconds since the last cycle into dt_s and moves fuel and altitude by that much, while the turn
 * moves on every cycle. Each test starts from the StartedTest state at 12:00:00, with the panel
 * drawn and no cycle run yet. Time is moved with host().advance_s or set_time_s before time_step,
 * cycle_once or main_cycle is called.
 */
#include <gtest/gtest.h>

#include "skyroute/core/cycle.h"
#include "skyroute/tests/core_test_support.h"

namespace skyroute::core_testing {
namespace {

using CoreCycle = StartedTest;

TEST_F(CoreCycle, TimeStepCoversTheWholeSecondsSinceTheLastStep) {
  // The 0.2 s is dropped, so dt_s is 12: fuel falls 12 × 10 = 120 lb at the start throttle,
  // fuel_pct is pounds over 3120, and altitude rises 12/60 of 6704.2 fpm, about 1340.8 ft.
  host().advance_s(12.2);  // as long as a pilot typing a frequency
  time_step();
  EXPECT_EQ(s().dt_s, 12.0f);
  EXPECT_EQ(s().fuel_lb, 195480.0f - 12 * 10);
  EXPECT_FLOAT_EQ(s().fuel_pct, s().fuel_lb / 3120);
  EXPECT_NEAR(s().altitude_ft, 1900.0f + 6704.2f * 12 / 60, 0.1f);

  // Within the same second nothing that depends on time moves, but the turn does.
  const float fuel = s().fuel_lb, altitude = s().altitude_ft;
  s().rudder_pos = 2;
  // 12.4 s in total still lies in the twelfth whole second, so dt_s is 0; the turn still applies:
  // heading 75 + 10 for rudder 2 = 85, and rudder_col 40 + 2 × 2 = 44.
  host().advance_s(0.2);
  time_step();
  EXPECT_EQ(s().dt_s, 0.0f);
  EXPECT_EQ(s().fuel_lb, fuel);
  EXPECT_EQ(s().altitude_ft, altitude);
  EXPECT_EQ(s().heading_deg, 85.0f);
  EXPECT_EQ(s().rudder_col, 44.0f);
}

TEST_F(CoreCycle, StepAcrossMidnightCountsOneDayMore) {
  // The clock wraps to 1 s after midnight; the step counts a day more, 86401 − 86398 = 3 s, and
  // stores the wrapped value 1 as the last cycle's clock.
  s().last_cycle_clock_s = 86398;  // 23:59:58
  host().set_time_s(86400 + 1);    // 00:00:01
  time_step();
  EXPECT_EQ(s().clock_text, "00:00:01");
  EXPECT_EQ(s().dt_s, 3.0f);
  EXPECT_EQ(s().last_cycle_clock_s, 1.0f);
}

TEST_F(CoreCycle, FuelBurnFollowsTheThrottleAndStopsAtEmpty) {
  struct Case {
    float throttle, burn_per_s;
  };
  // One second per case, so the drop in pounds equals the burn rate: 13 at throttle 1, 10 at 4 and
  // 8 at 6.
  for (const Case c : {Case{1, 13}, Case{4, 10}, Case{6, 8}}) {
    s().throttle_pos = c.throttle;
    const float before = s().fuel_lb;
    host().advance_s(1);
    time_step();
    EXPECT_EQ(before - s().fuel_lb, c.burn_per_s) << "throttle " << c.throttle;
  }
  // A 13 lb/s burn on 5 lb would go below zero; the step stops the fuel at 0, and the climb goes
  // on.
  s().fuel_lb = 5;
  s().throttle_pos = 1;
  host().advance_s(1);
  time_step();
  EXPECT_EQ(s().fuel_lb, 0.0f);
  EXPECT_EQ(s().fuel_pct, 0.0f);
  EXPECT_GT(s().altitude_ft, 1900.0f) << "the engines run on";
}

TEST_F(CoreCycle, ReverseThrottleReplacesTheAirspeedStep) {
  // With wheels down and throttle 7 (REV), the reverse-thrust step sets the airspeed: 140 kt
  // becomes 138.09 after one second, vertical speed is 0 and the burn is 7 lb.
  s().on_ground = 1;
  s().throttle_pos = 7;
  s().airspeed_kt = 140;
  host().advance_s(1);
  time_step();
  EXPECT_NEAR(s().airspeed_kt, 138.09f, 0.01f);
  EXPECT_EQ(s().vertical_speed_fpm, 0.0f);
  EXPECT_EQ(s().fuel_lb, 195480.0f - 7);
}

TEST_F(CoreCycle, ReadoutsShowThePreviousCycleAndTheKeyActsBeforeTheTimeStep) {
  // F moves the throttle from 4 to 3 and the airspeed step already uses it, but the marker row
  // (throttle + 1) and the 380 kt readout are still this cycle's old values; the next cycle draws
  // row 4 and 480.
  console().keys().push("F");
  cycle_once();
  EXPECT_EQ(s().throttle_pos, 3.0f);
  EXPECT_EQ(s().airspeed_kt, 480.0f) << "the airspeed step saw the new throttle";
  EXPECT_EQ(char_at(5, 12), '>') << "this cycle's readouts were drawn before the key";
  EXPECT_EQ(cells(5, 40, 3), "380");
  cycle_once();
  EXPECT_EQ(char_at(4, 12), '>');
  EXPECT_EQ(char_at(5, 12), ' ');
  EXPECT_EQ(cells(5, 40, 3), "480");
}

TEST_F(CoreCycle, GroundReachedInTheCruiseEndsTheFlight) {
  // At 100 ft, pitched 40° down, with one second per cycle, the first step takes altitude to 0:
  // end cause 1 and the debrief.
  s().altitude_ft = 100;
  s().pitch_deg = -40;
  host().cycle_step_ns = console::kNanosPerSecond;
  main_cycle();  // returns once the debrief has ended the program
  EXPECT_TRUE(console().ended());
  EXPECT_EQ(s().end_cause, 1.0f);
  EXPECT_EQ(s().altitude_ft, 0.0f);
}

}  // namespace
}  // namespace skyroute::core_testing

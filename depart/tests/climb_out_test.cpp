/*
 * Tests the climb-out phase of takeoff_cycle, starting from the state just after the lift-off
 * transition: airborne at 500 feet and 160 knots, pitched +10, with wheels, flaps and brake
 * markers at 13. The clock stands still, so altitude changes only in a cycle after the test
 * advances the host clock, while airspeed changes on every cycle. Each test sets lever positions
 * or altitude directly, runs cycles, and checks the trim checks at 1200 feet, the hand-over above
 * 1800 feet and the lever indicator's return.
 */
#include <gtest/gtest.h>

#include "console/testing/screen_fixture.h"
#include "depart/cycle.h"
#include "depart/panel.h"
#include "depart/runway_view.h"
#include "depart_test_support.h"

namespace depart {
namespace {

using testing::DepartTest;
using testing::row_trimmed;

// Airborne after the transition, on a standing clock: the altitude only moves when a test
// moves the clock.
class ClimbOutTest : public DepartTest {
 protected:
  // 07:59:30 is 7 × 3600 + 59 × 60 + 30 = 28770 seconds, and both clock fields get it, so a cycle
  // that runs before the host clock advances sees no elapsed second.
  ClimbOutTest() {
    tc.console.set_clock("07:59:30");
    s.clock_s = s.last_cycle_clock_s = 28770;
    draw_takeoff_panel();
    s.brake_released = s.roll_started = s.flaps_lowered = s.airborne = true;
    s.brake_pos = 13;
    s.flaps_pos = 13;
    s.throttle_pos = 1;
    s.pitch_deg = 10;
    s.pitch_marker = 1;
    s.airspeed_kt = 160;
    s.altitude_ft = 500;
    s.lever_display_hidden = true;
    // Blanks rows 11 to 23 across all 80 columns to clear the runway view, then draws the horizon
    // at row 20.
    for (int row = 11; row <= 23; ++row) {
      tc.console.locate(row, 1);
      tc.console.print_text(std::string(80, ' '), false);
    }
    s.horizon_row = 20;
    draw_horizon();
  }
  // The key is pushed once, before the first cycle, and the loop stops as soon as the console has
  // ended, so no cycle runs after an abort or a hand-over.
  void cycles(int n, const char* key = "") {
    if (*key) tc.console.keys().push(key);
    for (int i = 0; i < n && !tc.console.ended(); ++i) takeoff_cycle(Entry::kTop);
  }
  const console::Screen& screen() const { return tc.console.screen(); }
};

// The first step sets climb_out and puts the lever labels back. Only the next cycle draws the
// markers on row 14, with row 12 cells at columns 60, 68 and 76 in reverse.
TEST_F(ClimbOutTest, FirstStepBringsTheLeverIndicatorBack) {
  cycles(1);
  EXPECT_TRUE(s.climb_out);
  EXPECT_FALSE(s.lever_display_hidden);
  EXPECT_EQ(row_trimmed(screen(), 12).substr(59), "  UP      UP      SET");
  cycles(1);
  EXPECT_EQ(row_trimmed(screen(), 14).substr(59), "> DOWN  > DOWN  > REL");
  for (int column : {60, 68, 76}) EXPECT_TRUE(screen().cell(12, column).reverse()) << column;
}

// The airspeed steps come from these expectations: 0 per cycle with wheels and flaps down, 5 with
// only the wheels up (160 to 175), and 10 with both up (175 to 205).
TEST_F(ClimbOutTest, AirspeedIncrementsArePerCycleNotPerSecond) {
  cycles(3);
  EXPECT_EQ(s.airspeed_kt, 160);  // all down: the lift-off airspeed
  s.wheels_pos = 11;
  cycles(3);
  EXPECT_EQ(s.airspeed_kt, 175);
  s.flaps_pos = 11;
  cycles(3);
  EXPECT_EQ(s.airspeed_kt, 205);
  EXPECT_EQ(s.altitude_ft, 500);  // no clock second passed
  tc.host.advance_s(1);
  cycles(1);
  // The one second at 215 knots climbs 0.173648 (the sine of the 10-degree pitch) × 215 × 101.58 /
  // 60 ≈ 63.2 feet, so altitude is about 563.2.
  EXPECT_NEAR(s.altitude_ft, 500 + 0.173648f * 215 * 101.58f / 60, 0.1f);
}

// The limit is inclusive: 1199.9 feet goes on and 1200 ends the run. The fixture comparison masks
// 8 columns of row 1 from column 67, where the clock is shown.
TEST_F(ClimbOutTest, UntrimmedAtExactly1200FeetIsAborted) {
  cycles(1);
  // The first cycle enters the climb-out before the wheel position is changed.
  s.wheels_pos = 11;  // wheels up, flaps still down
  s.altitude_ft = 1199.9f;
  cycles(1);
  EXPECT_FALSE(tc.console.ended());
  s.altitude_ft = 1200;
  cycles(1);
  EXPECT_EQ(tc.console.outcome(), console::Outcome::kEnded);
  EXPECT_SCREEN_MATCHES(screen(), "depart/tests/fixtures/trim_abort.txt", {{1, 67, 8}});
}

TEST_F(ClimbOutTest, WheelsStillDownAtExactly1200FeetIsAborted) {
  cycles(1);
  s.altitude_ft = 1200;
  cycles(1);
  EXPECT_EQ(tc.console.outcome(), console::Outcome::kEnded);
  EXPECT_EQ(row_trimmed(screen(), 13), "********** FLIGHT ABORTED **********");
}

// Throttle 1 is not climb thrust, so the aircraft never hands over, and 30000 feet is not aborted.
// The 20 cycles at 10 knots each take 160 to 360.
TEST_F(ClimbOutTest, WheelsAndFlapsUpWithoutClimbThrustClimbOnAndOn) {
  s.wheels_pos = s.flaps_pos = 11;
  s.altitude_ft = 30000;
  cycles(20);
  EXPECT_FALSE(tc.console.ended());
  EXPECT_EQ(s.airspeed_kt, 360);
}

// The hand-over needs strictly more than 1800 feet and climb thrust (throttle 4), and it happens
// in the first cycle that starts above that altitude.
TEST_F(ClimbOutTest, HandOverInTheFirstCycleAbove1800Feet) {
  cycles(1);
  s.wheels_pos = s.flaps_pos = 11;
  s.throttle_pos = 4;
  s.altitude_ft = 1800;
  cycles(1);
  EXPECT_FALSE(tc.console.ended());
  s.altitude_ft = 1800.1f;
  const float fuel = s.fuel_lb;
  cycles(1);
  EXPECT_EQ(tc.console.outcome(), console::Outcome::kChained);
  EXPECT_EQ(tc.console.chain_target(), "skyroute");
  EXPECT_EQ(s.fuel_lb, fuel);  // nothing after the hand-over
  EXPECT_EQ(s.altitude_ft, 1800.1f);
}

// Advances one second before each cycle, up to 100 passes. Only the cycle that starts above 1800
// feet may end the run, and every earlier cycle must leave it going.
TEST_F(ClimbOutTest, ClimbThrustBelow1800FeetWaitsForTheAltitude) {
  s.wheels_pos = s.flaps_pos = 11;
  s.throttle_pos = 4;
  s.altitude_ft = 1700;
  int passes = 0;
  while (!tc.console.ended() && passes < 100) {
    tc.host.advance_s(1);
    const float before = s.altitude_ft;
    cycles(1);
    ++passes;
    if (tc.console.ended())
      EXPECT_GT(before, 1800);
    else
      EXPECT_LE(before, 1800);
  }
  EXPECT_EQ(tc.console.outcome(), console::Outcome::kChained);
}

}  // namespace
}  // namespace depart

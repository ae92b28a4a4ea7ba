// The end-of-flight tests: flare rules, the fixed order of the touchdown judgement with its
// boundary values, the roll-out watch and the go-around.

#include "skyroute/approach/touchdown.h"

#include <vector>

#include "landing_test_support.h"

namespace skyroute {
namespace {

// A sink rate that no rule writes, so a case can tell whether the flare rules set
// vertical_speed_fpm.
constexpr float kUnchanged = -1234;  // a sink rate no rule sets

class EndOfFlightTest : public testing::LandingTest {
 protected:
  // These start values, throttle 6, pitch_marker 2 and wheels_pos 12, are the ones the rows below
  // build on; outcome() reads end_cause only once the console reports the program ended.
  EndOfFlightTest() {
    State& s = state();
    s.approach_mode = 1;
    s.throttle_pos = 6;
    s.pitch_marker = 2;
    s.wheels_pos = 12;
    s.vertical_speed_fpm = kUnchanged;
  }
  // -1 while the flight goes on, else the cause it ended with.
  float outcome() { return console().ended() ? state().end_cause : -1; }
};

// With approach_mode 0 nothing is judged, even at altitude 0 with the nose up.
TEST_F(EndOfFlightTest, CruiseIsLeftToTheMainCycle) {
  state().approach_mode = 0;
  state().altitude_ft = 0;
  state().pitch_deg = 5;
  end_of_flight_tests();
  EXPECT_EQ(outcome(), -1);
  EXPECT_EQ(state().on_ground, 0);
  EXPECT_EQ(state().stall_flag, 0);
}

TEST_F(EndOfFlightTest, FlareRules) {
  struct Case {
    const char* name;
    float pitch, throttle, stall_flag, altitude;
    // after the rules
    float want_flag, want_flare_alt, want_pitch, want_marker, want_vs;
  };
  // The rows give these rules. A positive pitch with stall_flag 0 sets the flag and records the
  // altitude; a flare already set keeps its 90. Throttle 6 then gives pitch 1, marker 1 and a sink
  // of -300; other throttles cap the pitch at 2 with -1800. A pitch below 0 clears the flag, and a
  // pitch of 0 changes nothing.
  const std::vector<Case> cases = {
      {"level nose keeps the flare", 0, 6, 1, 60, 1, 90, 0, 2, kUnchanged},
      {"nose below level cancels it", -1, 6, 1, 60, 0, 90, -1, 2, kUnchanged},
      {"nose down without flare", -3, 4, 0, 60, 0, 90, -3, 2, kUnchanged},
      {"flare at idle holds pitch 1", 5, 6, 0, 75.5f, 1, 75.5f, 1, 1, -300},
      {"flare under thrust below 2 deg", 1, 4, 0, 120, 1, 120, 1, 2, -1800},
      {"pitch 2 is cut to 2", 2, 5, 0, 50, 1, 50, 2, 1, -1800},
      {"pitch above 2 is cut to 2", 7, 1, 0, 50, 1, 50, 2, 1, -1800},
      {"a flare in progress keeps its altitude", 3, 6, 1, 40, 1, 90, 1, 1, -300},
  };
  // State carries over between rows, so each row sets every field the rules read or write.
  for (const auto& c : cases) {
    State& s = state();
    s.pitch_deg = c.pitch;
    s.throttle_pos = c.throttle;
    s.stall_flag = c.stall_flag;
    s.altitude_ft = c.altitude;
    s.flare_altitude_ft = 90;
    s.pitch_marker = 2;
    s.vertical_speed_fpm = kUnchanged;
    end_of_flight_tests();
    EXPECT_EQ(s.stall_flag, c.want_flag) << c.name;
    EXPECT_EQ(s.flare_altitude_ft, c.want_flare_alt) << c.name;
    EXPECT_EQ(s.pitch_deg, c.want_pitch) << c.name;
    EXPECT_EQ(s.pitch_marker, c.want_marker) << c.name;
    EXPECT_EQ(s.vertical_speed_fpm, c.want_vs) << c.name;
    EXPECT_EQ(outcome(), -1) << c.name;
    EXPECT_EQ(s.on_ground, 0) << c.name;
  }
}

// One row per cause of the first ground contact, and the boundaries that still land.
TEST_F(EndOfFlightTest, TouchdownJudgedInFixedOrder) {
  struct Case {
    const char* name;
    float pitch, stall_flag, flare_alt, wheels, dist, lateral;
    float want;  // -1: good touchdown, the roll-out follows
  };
  // The rows give this ranking: pitch above 1 gives 2, pitch below 0 gives 3, stall_flag 0 gives
  // 8, a flare altitude above 100 gives 4 and above 80 gives 5, wheels_pos 10 gives 6. A distance
  // above 750, below -9750 or more than 100 feet to the side gives 7.
  const std::vector<Case> cases = {
      {"good, on the threshold", 1, 1, 80, 12, 750, 0, -1},
      {"good, pitch 0 after a flare", 0, 1, 50, 12, 0, 0, -1},
      {"good, at the far end", 1, 1, 80, 12, -9750, 100, -1},
      {"good, 100 feet left", 1, 1, 80, 12, -2000, -100, -1},
      {"nose high", 1.5f, 1, 50, 12, 0, 0, 2},
      {"nose high before the flare rules ran", 5, 0, 0, 10, 900, 300, 2},
      {"nose down outranks no flare", -0.5f, 0, 0, 10, 0, 0, 3},
      {"no flare outranks wheels up", 0, 0, 0, 10, 900, 0, 8},
      {"flare above 100", 1, 1, 100.5f, 12, 0, 0, 4},
      {"flare at exactly 100", 1, 1, 100, 12, 0, 0, 5},
      {"flare above 80 outranks wheels up and outside", 1, 1, 80.5f, 10, 900, 300, 5},
      {"wheels up outranks outside", 1, 1, 80, 10, 900, 0, 6},
      {"short of the threshold", 1, 1, 80, 12, 750.5f, 0, 7},
      {"beyond the far end", 1, 1, 80, 12, -9750.5f, 0, 7},
      {"right of the runway", 1, 1, 80, 12, 0, 100.5f, 7},
      {"left of the runway", 1, 1, 80, 12, 0, -100.5f, 7},
  };
  for (const auto& c : cases) {
    // A fresh state and a restarted program, so an end of flight in one row cannot show in the
    // next row's outcome().
    state() = State{};
    console().restart_program("skyroute");
    State& s = state();
    s.approach_mode = 1;
    s.altitude_ft = 0;
    s.pitch_deg = c.pitch;
    s.stall_flag = c.stall_flag;
    s.flare_altitude_ft = c.flare_alt;
    s.wheels_pos = c.wheels;
    s.runway_dist_ft = c.dist;
    s.lateral_offset_ft = c.lateral;
    end_of_flight_tests();
    EXPECT_EQ(outcome(), c.want) << c.name;
    EXPECT_EQ(s.on_ground, 1) << c.name;
    // The stored distance counts from 750: a runway distance of 750 gives 0, and -9750 gives
    // -10500.
    EXPECT_EQ(s.touchdown_dist_ft, c.dist - 750) << c.name;
    EXPECT_EQ(s.touchdown_lateral_ft, c.lateral) << c.name;
  }
}

// On the ground the flight ends with cause 0 only at airspeed 0 within the runway. It ends with 9
// past -9750 feet or more than 100 feet to the side, moving or not.
TEST_F(EndOfFlightTest, RollOutEndsAtRestOrOffTheRunway) {
  struct Case {
    const char* name;
    float dist, lateral, airspeed, want;
  };
  const std::vector<Case> cases = {
      {"rolling", -5000, 0, 60, -1},
      {"at the far end still rolling", -9750, 100, 0.1f, -1},
      {"at rest", -5000, -30, 0, 0},
      {"past the far end", -9750.5f, 0, 20, 9},
      {"off the side, even at rest", -5000, -100.5f, 0, 9},
  };
  for (const auto& c : cases) {
    state() = State{};
    console().restart_program("skyroute");
    State& s = state();
    s.approach_mode = 1;
    s.on_ground = 1;
    s.pitch_deg = 5;  // no longer judged on the runway
    s.touchdown_dist_ft = -1000;
    s.runway_dist_ft = c.dist;
    s.lateral_offset_ft = c.lateral;
    s.airspeed_kt = c.airspeed;
    end_of_flight_tests();
    EXPECT_EQ(outcome(), c.want) << c.name;
    EXPECT_EQ(s.touchdown_dist_ft, -1000) << c.name;  // the touchdown is not judged again
  }
}

// Below 20 feet a go-around ends with cause 9; stall_flag stays 0 despite pitch 5.
TEST_F(EndOfFlightTest, GoAroundBelow20FeetEndsOffTheRunway) {
  state().go_around_mode = 1;
  state().altitude_ft = 19.9f;
  state().pitch_deg = 5;
  end_of_flight_tests();
  EXPECT_EQ(outcome(), 9);
  EXPECT_EQ(state().stall_flag, 0);  // no flare rules
}

// At 20 feet it ends with cause 10, sets throttle 3, levels the pitch with marker 2 and writes the
// message on row 1.
TEST_F(EndOfFlightTest, GoAroundFrom20FeetClimbsAwayAndIsAcknowledged) {
  State& s = state();
  s.go_around_mode = 1;
  s.altitude_ft = 20;
  s.pitch_deg = -3;
  s.pitch_marker = 3;
  end_of_flight_tests();
  EXPECT_EQ(outcome(), 10);
  EXPECT_EQ(s.throttle_pos, 3);
  EXPECT_EQ(s.pitch_deg, 0);
  EXPECT_EQ(s.pitch_marker, 2);
  EXPECT_EQ(row_text(1), "----- YOUR MISSED APPROACH SIGNAL IS ACKNOWLEDGED -----");
}

}  // namespace
}  // namespace skyroute

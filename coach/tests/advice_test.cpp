// What the coach line says in each phase, from states set up as the programs would have them.
// The follower test flies whole flights by it; here each rule is tried at its edges.

#include "coach/advice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "chart/approach_gate.h"
#include "skyroute/approach/runway.h"
#include "skyroute/core/stations.h"

namespace {

using coach::IgnoredKeys;

// One take-off situation: set changes a fresh state and fresh ignored keys, and says is the prefix
// the line must begin with.
struct DepartCase {
  const char* what;
  std::function<void(depart::State&, IgnoredKeys&)> set;
  const char* says;  // the start of the line
};

// Heading 75 equals the heading the ground advice keeps, so no steering line appears unless a case
// moves it; the brake is not released, so the first line asks for that.
depart::State departure() {
  depart::State s;
  s.heading_deg = 75;
  s.throttle_pos = depart::kThrottleIdle;
  s.flaps_pos = depart::kUp;
  s.wheels_pos = depart::kDown;
  s.brake_pos = depart::kUp;
  return s;
}

// Brake released, full thrust and flaps lowered get the ground advice past its first checks;
// altitude stays 0 and airborne false, so the speed and heading rules decide the line.
void rolling(depart::State& s, float knots) {
  s.brake_released = true;
  s.throttle_pos = depart::kThrottleMax;
  s.flaps_lowered = true;
  s.flaps_pos = depart::kDown;
  s.roll_started = true;
  s.airspeed_kt = knots;
}

// In the climb-out at 400 ft with the wheels and flaps still down, so wheels up is the first trim
// advice, under the 1,200 ft limit.
void climbing(depart::State& s) {
  rolling(s, 200);
  s.pitch_deg = 10;
  s.altitude_ft = 400;
  s.airborne = true;
  s.climb_out = true;
}

TEST(DepartAdvice, NamesTheNextKeyOfTheTakeoff) {
  const std::vector<DepartCase> cases = {
      {"at the start", [](auto&, auto&) {}, "Release the brake: B"},
      {"brake released", [](auto& s, auto&) { s.brake_released = true; }, "Full thrust: F"},
      {"full thrust, flaps up",
       [](auto& s, auto&) {
         rolling(s, 10);
         s.flaps_lowered = false;
         s.flaps_pos = depart::kUp;
       },
       "Lower the flaps: L"},
      {"at 50 knots steering does nothing yet",
       [](auto& s, auto&) {
         // At exactly 50 kt the speed is not above the steering speed, so the 2-degree error is
         // not called out; at 51 kt it is.
         rolling(s, 50);
         s.heading_deg = 73;
       },
       "Rolling: steering and the nose work above 50 kt"},
      {"drifted left above 50 knots",
       [](auto& s, auto&) {
         rolling(s, 51);
         s.heading_deg = 73;
       },
       "Steer right: . (heading 073, keep 075)"},
      {"drifted right", [](auto& s, auto&) { rolling(s, 80), s.heading_deg = 77; },
       "Steer left: , (heading 077, keep 075)"},
      {"on 075 but left of the centre line",
       [](auto& s, auto&) {
         // 31 ft left is past the 30 ft slack, so the kept heading rises from 075 to 076 and 075
         // now lies left of it.
         rolling(s, 80);
         s.lateral_offset_ft = -31;
       },
       "Steer right: . (heading 075, keep 076)"},
      {"on 075 on the centre line below 150 knots", [](auto& s, auto&) { rolling(s, 149.9f); },
       "Hold the centre line; rotate at 150 kt"},
      {"at 150 knots", [](auto& s, auto&) { rolling(s, 150); }, "Rotate: 2"},
      {"the lift-off cycle",
       [](auto& s, auto&) {
         // Airborne is false but the altitude is above 0, so the ground rules no longer apply and
         // the climb-out has not begun.
         rolling(s, 152);
         s.pitch_deg = 10;
         s.altitude_ft = 25;
       },
       "Lift-off. Wait: W is not accepted yet"},
      {"airborne, the climb-out not yet begun",
       [](auto& s, auto&) {
         climbing(s);
         s.climb_out = false;
       },
       "Lift-off. Wait: W is not accepted yet"},
      {"W pressed before the climb-out, which has not begun yet",
       [](auto& s, auto& ignored) {
         climbing(s);
         s.climb_out = false;
         ignored.wheels = true;
       },
       "W was too early, ignored: wait, then W again"},
      {"climb-out", [](auto& s, auto&) { climbing(s); },
       "Wheels up: W (before 1,200 ft, now 400 ft)"},
      {"climb-out after an early W",
       [](auto& s, auto& ignored) {
         climbing(s);
         ignored.wheels = true;
       },
       "W was too early, ignored: press W now (before 1,200 ft, now 400 ft)"},
      {"wheels up",
       [](auto& s, auto&) {
         climbing(s);
         s.wheels_pos = depart::kUp;
       },
       "Flaps up: L"},
      {"wheels up after an L before them",
       [](auto& s, auto& ignored) {
         climbing(s);
         s.wheels_pos = depart::kUp;
         ignored.flaps = true;
       },
       "L was too early, ignored: press L now"},
      {"wheels down after an S",
       [](auto& s, auto& ignored) {
         // S ignored while the wheels are still down is reported as coming before the wheels, and
         // the line gives only the height, not the limit.
         climbing(s);
         ignored.thrust = true;
       },
       "S came before the wheels, ignored. Wheels up: W (now 400 ft)"},
      {"flaps down after an S",
       [](auto& s, auto& ignored) {
         climbing(s);
         s.wheels_pos = depart::kUp;
         ignored.thrust = true;
       },
       "S came before the flaps, ignored. Flaps up: L (now 400 ft)"},
      {"flaps up after an S before them",
       [](auto& s, auto& ignored) {
         // Wheels and flaps up with S still marked ignored: climb thrust is the next step, so the
         // line says S itself came too early.
         climbing(s);
         s.wheels_pos = s.flaps_pos = depart::kUp;
         ignored.thrust = true;
       },
       "S was too early, ignored: press S now"},
      {"flaps up",
       [](auto& s, auto&) {
         climbing(s);
         s.wheels_pos = s.flaps_pos = depart::kUp;
       },
       "Climb thrust: S"},
      {"trimmed",
       [](auto& s, auto&) {
         climbing(s);
         s.wheels_pos = s.flaps_pos = depart::kUp;
         s.throttle_pos = depart::kThrottleClimb;
       },
       "Climbing: SKYROUTE takes over above 1,800 ft (now 400 ft)"},
  };
  // Each case starts from a fresh state and fresh ignored keys, so no case depends on the one
  // before.
  for (const auto& c : cases) {
    depart::State s = departure();
    IgnoredKeys ignored;
    c.set(s, ignored);
    const std::string line = coach::depart_advice(s, ignored);
    // rfind from position 0 finds the prefix only at the start, so this checks that the line
    // begins with says.
    EXPECT_EQ(line.rfind(c.says, 0), 0u) << c.what << ": " << line;
    EXPECT_LE(line.size(), 68u) << c.what << ": leaves room for the time notice: " << line;
  }
}

// SKYROUTE as its start-up leaves it.
skyroute::State cruise_start() {
  // Pitch 10 at 1,900 ft lies within 300 ft of the 1,800 ft gate height, so the first advice is to
  // level off rather than to descend.
  skyroute::State s;
  s.deg_per_rad = 57.2958f;
  s.heading_deg = 75;
  s.airspeed_kt = 380;
  s.altitude_ft = 1900;
  s.throttle_pos = skyroute::kThrottleClimb;
  s.pitch_deg = 10;
  s.flaps_pos = s.wheels_pos = skyroute::kUp;
  s.dr_lat_deg = skyroute::kStartLatDeg;
  s.dr_long_deg = skyroute::kStartLongDeg;
  return s;
}

// 112.8 tuned, its radial selected, level at idle thrust.
skyroute::State on_the_way() {
  // With 112.8 tuned and radial 341 selected, the tuning checks pass; heading 75 leaves the gate's
  // course of 241 far to the right, past ten degrees, so this state asks for the second rudder
  // notch.
  skyroute::State s = cruise_start();
  s.pitch_deg = 0;
  s.vor_freq_set_mhz = 112.8f;
  s.vor_radial_deg = 341;
  s.throttle_pos = skyroute::kThrottleIdle;
  return s;
}

// Captured on 112.8's runway, wheels and flaps down at idle, on the glide path.
skyroute::State on_final() {
  // Pitch -3 is the pitch the final advice wants on the path, as the -4 and -2 asked for above and
  // below it show; elevation equal to the glide path leaves the offset at 0.
  skyroute::State s = on_the_way();
  s.approach_mode = 1;
  s.tuned_runway_heading_deg = 75;
  s.wheels_pos = s.flaps_pos = skyroute::kDown;
  s.pitch_deg = -3;
  s.airspeed_kt = 88;
  s.altitude_ft = 1000;
  s.runway_dist_ft = 20000;
  s.glide_path_deg = skyroute::kGlidePathDeg;
  s.elevation_deg = skyroute::kGlidePathDeg;
  return s;
}

struct SkyrouteCase {
  const char* what;
  std::function<skyroute::State()> state;
  const char* says;
};

TEST(SkyrouteAdvice, NamesTheNextKeyFromTheStartToTheRollOut) {
  const std::vector<SkyrouteCase> cases = {
      {"the start: climbing steeply", cruise_start, "Level off at 1,900 ft: 6"},
      {"level, nothing tuned",
       [] {
         auto s = cruise_start();
         s.pitch_deg = 0;
         return s;
       },
       "Tune the ILS station 112.8: V, then 112.8"},
      {"a station without an ILS tuned",
       [] {
         auto s = cruise_start();
         s.pitch_deg = 0;
         s.vor_freq_set_mhz = 113.8f;
         return s;
       },
       "Tune the ILS station 112.8: V, then 112.8"},
      {"tuned, no radial",
       [] {
         auto s = on_the_way();
         s.vor_radial_deg = 0;
         return s;
       },
       "Select the ILS radial 341: R, then 341"},
      {"too high for the gate",
       [] {
         auto s = on_the_way();
         // 2,101 ft is one foot above the 2,100 ft top of the band, and pitch 0 counts as not yet
         // descending.
         s.altitude_ft = 2101;
         return s;
       },
       "Descend to 1,800 ft for the gate: nose down 8"},
      {"too low",
       [] {
         auto s = on_the_way();
         s.altitude_ft = 1499;
         return s;
       },
       "Climb to 1,800 ft for the gate: nose up 2"},
      {"descending into the band",
       [] {
         auto s = on_the_way();
         s.altitude_ft = 2000;
         s.pitch_deg = -5;
         return s;
       },
       "Level off at 2,000 ft: 6"},
      {"climb thrust near the gate",
       [] {
         auto s = on_the_way();
         // 6.9 NM is inside the 20 NM limit and climb thrust lies below idle in the order the
         // advice compares, so idle is asked for.
         s.throttle_pos = skyroute::kThrottleClimb;
         return s;
       },
       "Idle thrust for the gate: S (gate 6.9 NM)"},
      {"heading away from the gate", on_the_way, "Turn right to 241 (gate 6.9 NM): rudder ."},
      {"turning fast towards it",
       [] {
         auto s = on_the_way();
         s.rudder_pos = 2;
         return s;
       },
       "Turning right to 241 (gate 6.9 NM)"},
      {"ten degrees short: one notch",
       [] {
         auto s = on_the_way();
         // From 231 the turn to 241 is exactly 10 degrees, not more than the fast-turn limit, so
         // one notch is wanted and the second must be eased off.
         s.heading_deg = 231;
         s.rudder_pos = 2;
         return s;
       },
       "Ease the rudder left: , (turning right to 241 (gate 6.9 NM))"},
      {"on the course",
       [] {
         auto s = on_the_way();
         s.heading_deg = 241;
         s.rudder_pos = 1;
         return s;
       },
       "Centre the rudder: / (on 241 (gate 6.9 NM))"},
      {"steady on the course",
       [] {
         auto s = on_the_way();
         s.heading_deg = 240;
         return s;
       },
       "Course 241 to the gate, 6.9 NM, at 1,800 ft; then runway 075"},
      {"the lamp lit, flaps up",
       [] {
         auto s = on_the_way();
         s.heading_deg = 246;
         s.marker_lamp = 1;
         return s;
       },
       "Lamp lit: flaps down first, L"},
      {"the lamp lit, flaps down",
       [] {
         auto s = on_the_way();
         // From 246 to 075 the turn is -171 degrees, left and past ten, so left rudder is asked
         // for.
         s.heading_deg = 246;
         s.flaps_pos = skyroute::kDown;
         s.marker_lamp = 1;
         return s;
       },
       "Lamp lit. Turn left to 075 (runway): rudder ,"},
      {"the lamp lit, within a degree of the runway course",
       [] {
         auto s = on_the_way();
         // A degree off the runway course counts as on it here, so the left rudder still set must
         // be centred.
         s.heading_deg = 76;
         s.rudder_pos = -1;
         s.flaps_pos = skyroute::kDown;
         s.marker_lamp = 1;
         return s;
       },
       "Lamp lit. Centre the rudder: / (on 075 (runway))"},
      {"captured, wheels up",
       [] {
         auto s = on_final();
         s.wheels_pos = skyroute::kUp;
         return s;
       },
       "Approach captured. Wheels down: W"},
      {"captured, flaps up",
       [] {
         auto s = on_final();
         s.flaps_pos = skyroute::kUp;
         return s;
       },
       "Approach captured. Flaps down: L"},
      {"above the glide path",
       [] {
         auto s = on_final();
         // 0.2 degrees above exceeds the 0.1 slack, so the wanted pitch goes from -3 to -4 and
         // pitch -3 is too high.
         s.elevation_deg = skyroute::kGlidePathDeg + 0.2f;
         return s;
       },
       "Nose down: 8 (above the glide path, pitch -4)"},
      {"below the glide path",
       [] {
         auto s = on_final();
         s.elevation_deg = skyroute::kGlidePathDeg - 0.2f;
         return s;
       },
       "Nose up: 2 (below the glide path, pitch -2)"},
      {"a crosswind drifting the aircraft right",
       [] {
         auto s = on_final();
         // 10 kt drifts 16.9 ft/s right; at 88 kt, 148.5 ft/s along, the sine is -0.114, about
         // -6.5 degrees, rounded to -7, so 075 becomes 068.
         s.crosswind_kt = 10;
         return s;
       },
       "Crab left to 068: , (drift right 17 ft/s, 0 ft R)"},
      {"a crosswind drifting it left, 50 feet left of the centre line",
       [] {
         auto s = on_final();
         s.crosswind_kt = -10;
         // 50 ft left gives 3.3 ft/s back towards the line, so the crab is asin((3.3 + 16.9) /
         // 148.5), about 7.8, rounded to 8; heading 082 is 7, short of it, and 50 ft is past the
         // 30 ft slack that would allow a degree.
         s.lateral_offset_ft = -50;
         s.heading_deg = 82;
         return s;
       },
       "Crab right to 083: . (drift left 17 ft/s, 50 ft L)"},
      {"crabbed against the drift",
       [] {
         auto s = on_final();
         s.crosswind_kt = -10;
         // Heading 082 is the 7 degrees right the left drift needs on the centre line, so the line
         // reports the distance and the crab held.
         s.heading_deg = 82;
         return s;
       },
       "3.2 NM to the threshold, on the glide path; drift left, crab 7 right"},
      {"at 70 feet",
       [] {
         auto s = on_final();
         s.altitude_ft = 70;
         return s;
       },
       "Flare now: 6"},
      {"flaring",
       [] {
         auto s = on_final();
         s.altitude_ft = 40;
         // The stall flag is checked before the height, so at 40 ft the line says to hold rather
         // than flare.
         s.stall_flag = 1;
         return s;
       },
       "Flaring: hold it"},
      {"on the runway",
       [] {
         auto s = on_final();
         s.on_ground = 1;
         s.altitude_ft = 0;
         return s;
       },
       "On the runway. Reverse thrust: Q"},
      {"reversing",
       [] {
         auto s = on_final();
         s.on_ground = 1;
         s.altitude_ft = 0;
         s.throttle_pos = skyroute::kThrottleReverse;
         s.airspeed_kt = 40;
         s.runway_dist_ft = -750;
         return s;
       },
       "Reversing: 40 kt, 9,000 ft of runway left"},
  };
  for (const auto& c : cases) {
    const std::string line = coach::skyroute_advice(c.state());
    EXPECT_EQ(line.rfind(c.says, 0), 0u) << c.what << ": " << line;
    EXPECT_LE(line.size(), 68u) << c.what << ": leaves room for the time notice: " << line;
  }
}

// Far from every gate the coach asks for full thrust to the nearest one: from over 115.5's
// region that is 115.5.
TEST(SkyrouteAdvice, FarFromTheGateFullThrustToTheNearestIls) {
  // With nothing tuned, the nearest ILS from this position is named; once 115.5 and its radial are
  // set, pitch 0 at 1,900 ft passes the height checks and the gate lies more than 20 NM away at
  // idle thrust.
  auto s = on_the_way();
  s.vor_freq_set_mhz = 0;
  s.dr_lat_deg = 41.5f;
  s.dr_long_deg = 79.0f;
  EXPECT_EQ(coach::skyroute_advice(s), "Tune the ILS station 115.5: V, then 115.5");
  s.vor_freq_set_mhz = 115.5f;
  s.vor_radial_deg = 299;
  const std::string line = coach::skyroute_advice(s);
  EXPECT_EQ(line.rfind("Full thrust to the gate: F (gate ", 0), 0u) << line;
}

}  // namespace

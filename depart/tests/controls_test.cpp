/*
 * Table-driven tests of handle_takeoff_key. Each KeyCase loads a Situation into the state,
 * snapshots the touchable quantities as Levers, and lets the case's expect function edit that
 * snapshot into the expected result. The test then feeds the keys straight to the handler, with no
 * cycle, and compares the whole snapshot, so a key that changes anything beyond its intended
 * effect also fails. A separate test checks that the climb-out trim keys act only in the order
 * wheels, flaps, thrust.
 */
#include "depart/controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "depart_test_support.h"

namespace depart {
namespace {

using testing::DepartTest;

// The quantities a key may touch.
struct Levers {
  // The defaulted == compares every member, which is how a stray change to any lever fails a case.
  float throttle_pos, heading_deg, brake_pos, pitch_deg, pitch_marker, flaps_pos, wheels_pos;
  bool brake_released, flaps_lowered;
  friend bool operator==(const Levers&, const Levers&) = default;
};

Levers levers_of(const State& s) {
  return {s.throttle_pos, s.heading_deg, s.brake_pos,      s.pitch_deg,    s.pitch_marker,
          s.flaps_pos,    s.wheels_pos,  s.brake_released, s.flaps_lowered};
}

// Lets gtest print both Levers values when a case fails.
std::ostream& operator<<(std::ostream& out, const Levers& l) {
  return out << "throttle " << l.throttle_pos << " heading " << l.heading_deg << " brake "
             << l.brake_pos << " pitch " << l.pitch_deg << " marker " << l.pitch_marker << " flaps "
             << l.flaps_pos << " wheels " << l.wheels_pos << " released " << l.brake_released
             << " lowered " << l.flaps_lowered;
}

// Where the aircraft is when the key arrives.
struct Situation {
  // Defaults: on the ground with the brake released, level at 100 knots, wheels at 13 (down) and
  // flaps at 11 (up). A case's designated initializers override only the fields they name.
  bool brake_released = true;
  bool climb_out = false;
  float airspeed_kt = 100;
  float pitch_deg = 0;
  float wheels_pos = 13;
  float flaps_pos = 11;
  bool flaps_lowered = false;
};

struct KeyCase {
  const char* what;
  Situation at;
  std::vector<std::string> keys;
  void (*expect)(Levers&);  // turns the levers before the keys into the expected ones
};

// Makes gtest show a case's description instead of its bytes.
void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.what;
}

void nothing(Levers&) {}

// Speed conditions are strict: 50.1 knots acts and exactly 50 does nothing. In the steering case,
// two "," and one "." net one step down, to 74, from the heading that set_initial_values gives.
const KeyCase kKeyCases[] = {
    {"F sets full thrust after the brake release",
     {},
     {"F"},
     [](Levers& l) { l.throttle_pos = 1; }},
    {"F before the brake release does nothing", {.brake_released = false}, {"F"}, nothing},
    {"F in the climb-out does nothing", {.climb_out = true}, {"F"}, nothing},
    {"B releases the brake",
     {.brake_released = false},
     {"B"},
     [](Levers& l) {
       // Releasing moves the brake marker to 13, the same value the test body uses for a released
       // brake.
       l.brake_pos = 13;
       l.brake_released = true;
     }},
    {"B a second time does nothing", {}, {"B"}, nothing},
    {", and . steer above 50 knots",
     {.airspeed_kt = 50.1f},
     {",", ",", "."},
     [](Levers& l) { l.heading_deg = 74; }},
    {"steering at exactly 50 knots does nothing", {.airspeed_kt = 50}, {",", "."}, nothing},
    {"steering in the climb-out does nothing",
     {.climb_out = true, .airspeed_kt = 200},
     {","},
     nothing},
    {"2 raises the nose 10 degrees",
     {},
     {"2"},
     [](Levers& l) {
       // Nose up gives marker 1, nose down 3 and level 2, the same sign rule the test body applies
       // to the starting pitch.
       l.pitch_deg = 10;
       l.pitch_marker = 1;
     }},
    {"8 lowers it",
     {},
     {"8"},
     [](Levers& l) {
       l.pitch_deg = -10;
       l.pitch_marker = 3;
     }},
    {"back to level puts the marker in the middle",
     {.pitch_deg = 10},
     {"8"},
     [](Levers& l) {
       l.pitch_deg = 0;
       l.pitch_marker = 2;
     }},
    {"pitch stops at +60",
     {.pitch_deg = 50},
     {"2", "2"},
     [](Levers& l) {
       // From +50, the first "2" reaches +60 and the second is clamped there.
       l.pitch_deg = 60;
       l.pitch_marker = 1;
     }},
    {"pitch stops at -60",
     {.pitch_deg = -50},
     {"8", "8"},
     [](Levers& l) {
       l.pitch_deg = -60;
       l.pitch_marker = 3;
     }},
    {"pitch at exactly 50 knots does nothing", {.airspeed_kt = 50}, {"2", "8"}, nothing},
    {"pitch in the climb-out does nothing",
     {.climb_out = true, .airspeed_kt = 200},
     {"2"},
     nothing},
    {"L lowers the flaps on the ground, also with the brake set",
     {.brake_released = false},
     {"L"},
     [](Levers& l) {
       // On the ground, L acts even with the brake set, and it also sets flaps_lowered.
       l.flaps_pos = 13;
       l.flaps_lowered = true;
     }},
    {"L twice on the ground lowers them once",
     {},
     {"L", "L"},
     [](Levers& l) {
       l.flaps_pos = 13;
       l.flaps_lowered = true;
     }},
    {"L in the climb-out with the wheels down does nothing",
     {.climb_out = true, .flaps_pos = 13, .flaps_lowered = true},
     {"L"},
     nothing},
    {"L in the climb-out with the wheels up raises the flaps",
     {.climb_out = true, .wheels_pos = 11, .flaps_pos = 13, .flaps_lowered = true},
     {"L"},
     [](Levers& l) { l.flaps_pos = 11; }},
    {"W raises the wheels in the climb-out; twice leaves them up",
     {.climb_out = true},
     {"W", "W"},
     [](Levers& l) { l.wheels_pos = 11; }},
    {"W on the ground does nothing", {}, {"W"}, nothing},
    {"S with the flaps up sets climb thrust",
     {.climb_out = true, .wheels_pos = 11},
     {"S"},
     [](Levers& l) { l.throttle_pos = 4; }},
    {"S with the flaps down does nothing",
     {.climb_out = true, .wheels_pos = 11, .flaps_pos = 13, .flaps_lowered = true},
     {"S"},
     nothing},
    {"S on the ground does nothing", {}, {"S"}, nothing},
    {"lower-case letters are no commands", {.brake_released = false}, {"b", "f", "l"}, nothing},
    {"arrow and function keys are no commands",
     {},
     {console::scan_key(console::kScanUp), console::scan_key(console::kScanF1)},
     nothing},
    {"other keys do nothing", {}, {"Q", "5", " ", "<"}, nothing},
};

class KeyTest : public DepartTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, ActsOnlyWhenItsConditionHolds) {
  const KeyCase& c = GetParam();
  s.brake_released = c.at.brake_released;
  // The brake marker follows the release flag: 13 if released, 11 if set.
  s.brake_pos = c.at.brake_released ? 13 : 11;
  s.climb_out = c.at.climb_out;
  s.airspeed_kt = c.at.airspeed_kt;
  s.pitch_deg = c.at.pitch_deg;
  s.pitch_marker = c.at.pitch_deg > 0 ? 1 : c.at.pitch_deg == 0 ? 2 : 3;
  s.wheels_pos = c.at.wheels_pos;
  s.flaps_pos = c.at.flaps_pos;
  s.flaps_lowered = c.at.flaps_lowered;
  // The expected values are taken before any key is handled, so expect sees the starting levers.
  Levers expected = levers_of(s);
  c.expect(expected);
  for (const auto& key : c.keys) handle_takeoff_key(key);
  EXPECT_EQ(levers_of(s), expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTest, ::testing::ValuesIn(kKeyCases));

// In the climb-out, L needs the wheels up and S needs the flaps up. S and L pressed before W are
// therefore ignored, while W, L, S in that order each take effect.
TEST_F(DepartTest, TrimSequenceOnlyInTheOrderWheelsFlapsThrust) {
  s.climb_out = true;
  s.brake_released = true;
  s.throttle_pos = 1;
  s.flaps_pos = 13;
  s.flaps_lowered = true;
  for (const char* key : {"S", "L"}) handle_takeoff_key(key);
  EXPECT_EQ(s.throttle_pos, 1);
  EXPECT_EQ(s.flaps_pos, 13);
  for (const char* key : {"W", "L", "S"}) handle_takeoff_key(key);
  EXPECT_EQ(s.wheels_pos, 11);
  EXPECT_EQ(s.flaps_pos, 11);
  EXPECT_EQ(s.throttle_pos, 4);
  // Raising the flaps moves only flaps_pos and keeps the record that they were lowered.
  EXPECT_TRUE(s.flaps_lowered);  // stays set when the flaps are raised
}

}  // namespace
}  // namespace depart

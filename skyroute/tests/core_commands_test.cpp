#include <gtest/gtest.h>

#include "skyroute/core/commands.h"
#include "skyroute/core/panel.h"
#include "skyroute/tests/core_test_support.h"

namespace skyroute::core_testing {
namespace {

using CoreCommands = StartedTest;

TEST_F(CoreCommands, ThrottleKeys) {
  struct Case {
    char key;
    float before, on_ground, after;
  };
  const Case cases[] = {
      {'F', 4, 0, 3}, {'F', 1, 0, 1},  // MAX is the limit
      {'F', 7, 1, 6},                  // from REV to IDLE
      {'S', 4, 0, 5}, {'S', 6, 0, 6},  // IDLE is the limit: S never reaches REV
      {'S', 7, 1, 6},                  // from REV to IDLE
      {'Q', 4, 0, 4},                  // no reverse in the air
      {'Q', 6, 1, 7},
  };
  for (const auto& c : cases) {
    s().throttle_pos = c.before;
    s().on_ground = c.on_ground;
    apply_key(std::string(1, c.key));
    EXPECT_EQ(s().throttle_pos, c.after) << c.key << " from " << c.before;
  }
}

TEST_F(CoreCommands, RudderKeysStopAtTheirLimits) {
  for (int i = 0; i < 6; ++i) apply_key(",");
  EXPECT_EQ(s().rudder_pos, -4.0f);
  apply_key("/");
  EXPECT_EQ(s().rudder_pos, 0.0f);
  for (int i = 0; i < 6; ++i) apply_key(".");
  EXPECT_EQ(s().rudder_pos, 4.0f);
  apply_key(",");
  EXPECT_EQ(s().rudder_pos, 3.0f);
}

TEST_F(CoreCommands, PitchSteps) {
  struct Case {
    float flaps, before;
    char key;
    float after, marker;
  };
  const Case cases[] = {
      {10, 10, '2', 15, 1},   {12, 10, '2', 11, 1},  // 5 degrees, 1 with flaps down
      {10, 38, '2', 40, 1},   {12, 40, '2', 40, 1},  // the upper limit
      {10, -38, '8', -40, 3},                        // -40, not -43
      {10, 5, '8', 0, 2},     {10, 0, '8', -5, 3},   // the marker follows the sign
      {12, 1, '8', 0, 2},     {10, 3, '8', -2, 3},   // not realigned to fives
  };
  for (const auto& c : cases) {
    s().flaps_pos = c.flaps;
    s().pitch_deg = c.before;
    s().pitch_marker = 0;
    apply_key(std::string(1, c.key));
    EXPECT_EQ(s().pitch_deg, c.after) << c.key << " from " << c.before << " flaps " << c.flaps;
    EXPECT_EQ(s().pitch_marker, c.marker) << c.key << " from " << c.before;
  }
}

TEST_F(CoreCommands, LevellingKeysInBothPhases) {
  struct Case {
    float approach_mode;
    char key;
    float pitch, marker;
  };
  const Case cases[] = {
      {0, 'M', 0, 1},   // the marker stays on the nose-up row
      {1, 'M', 10, 1},  // nothing on final approach
      {0, '6', 0, 2},   // level
      {1, '6', 1, 1},   // the flare: one degree up
  };
  for (const auto& c : cases) {
    s().approach_mode = c.approach_mode;
    s().pitch_deg = 10;
    s().pitch_marker = 1;
    apply_key(std::string(1, c.key));
    EXPECT_EQ(s().pitch_deg, c.pitch) << c.key << " approach " << c.approach_mode;
    EXPECT_EQ(s().pitch_marker, c.marker) << c.key << " approach " << c.approach_mode;
  }
}

TEST_F(CoreCommands, FlapsWheelsRadialSyncAndGoAround) {
  apply_key("L");
  EXPECT_EQ(s().flaps_pos, 12.0f);
  apply_key("L");
  EXPECT_EQ(s().flaps_pos, 10.0f);
  apply_key("W");
  EXPECT_EQ(s().wheels_pos, 12.0f);
  EXPECT_EQ(s().flaps_pos, 10.0f);
  apply_key("A");
  EXPECT_EQ(s().radial_sync_request, 1.0f);

  struct Case {
    float approach_mode, on_ground, go_around;
  };
  for (const Case c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{1, 0, 1}}) {
    s().approach_mode = c.approach_mode;
    s().on_ground = c.on_ground;
    s().go_around_mode = 0;
    apply_key("G");
    EXPECT_EQ(s().go_around_mode, c.go_around)
        << "approach " << c.approach_mode << " on ground " << c.on_ground;
  }
}

TEST_F(CoreCommands, KeysThatAreNoCommandsChangeNothing) {
  s().on_ground = 1;
  const State before = s();
  for (const char* key : {"f", "s", "q", "l", "v", "X", "5", " ", "\r", "\x1b"}) {
    apply_key(key);
  }
  apply_key(std::string("\0H", 2));  // the up arrow: a key without a character
  apply_key(std::string("\0P", 2));
  EXPECT_EQ(s().throttle_pos, before.throttle_pos);
  EXPECT_EQ(s().pitch_deg, before.pitch_deg);
  EXPECT_EQ(s().pitch_marker, before.pitch_marker);
  EXPECT_EQ(s().flaps_pos, before.flaps_pos);
  EXPECT_EQ(s().wheels_pos, before.wheels_pos);
  EXPECT_EQ(s().rudder_pos, before.rudder_pos);
  EXPECT_EQ(s().vor_freq_set_mhz, before.vor_freq_set_mhz);
  EXPECT_EQ(s().radial_sync_request, before.radial_sync_request);
}

TEST_F(CoreCommands, TypedFrequencyInTheReverseBar) {
  update_readouts();
  host().typed_lines = {"115.9"};
  apply_key("V");
  EXPECT_EQ(s().vor_freq_set_mhz, 115.9f);
  EXPECT_EQ(cells(15, 56, 16), std::string(16, ' '));
  for (int column = 56; column <= 71; ++column) EXPECT_TRUE(reverse_at(15, column));
  EXPECT_FALSE(reverse_at(15, 72));
  EXPECT_EQ(screen().cursor_row(), 16);
  EXPECT_EQ(screen().cursor_column(), 1);
}

TEST_F(CoreCommands, TypedRadialIsBroughtIntoOneTurn) {
  struct Case {
    const char* typed;
    float radial;
  };
  const Case cases[] = {
      {"90", 90},   {"359.5", 359.5f}, {"0", 0},    {"360", 0},
      {"-90", 270}, {"725", 5},        {"-720", 0}, {"1E7", 280},
  };
  for (const auto& c : cases) {
    host().typed_lines = {c.typed};
    apply_key("R");
    EXPECT_FLOAT_EQ(s().vor_radial_deg, c.radial) << "typed " << c.typed;
  }
  const float tiny = reduce_radial(-1e-6f);
  EXPECT_GE(tiny, 0.0f);
  EXPECT_LT(tiny, 360.0f);
}

TEST_F(CoreCommands, LongTypedNumberKeepsItsTailAndRetryTextStays) {
  update_readouts();
  host().typed_lines = {"1234567.5"};
  apply_key("R");
  // "VOR RADIAL ? " fills columns 56-68; the number runs on to column 77 and only its head
  // is erased.
  EXPECT_EQ(cells(15, 56, 22), std::string(16, ' ') + "4567.5");

  host().typed_lines = {"ABC", "112.7"};
  apply_key("V");
  EXPECT_EQ(s().vor_freq_set_mhz, 112.7f);
  EXPECT_EQ(cells(16, 1, 16), "?Redo from start");
  EXPECT_EQ(cells(17, 1, 16), "VOR FREQ ? 112.7");
}

}  // namespace
}  // namespace skyroute::core_testing

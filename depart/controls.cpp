/*
 * Maps each key to a command number with command_of, then handle_takeoff_key calls the matching
 * helper. Each helper checks its condition on the shared state() and changes only its own fields,
 * so the trim keys only act in the order W, then L, then S.
 */
#include "depart/controls.h"

#include <algorithm>

#include "depart/state.h"

namespace depart {

namespace {

// The command a key selects, in the order the keys are tested; 0 for none.
int command_of(std::string_view key) {
  if (key == "F") return 1;
  if (key == "," || key == ".") return 2;
  if (key == "B") return 3;
  if (key == "8" || key == "2") return 4;
  if (key == "L") return 5;
  if (key == "W") return 6;
  if (key == "S") return 7;
  return 0;
}

void full_thrust() {
  State& s = state();
  if (!s.climb_out && s.brake_released) s.throttle_pos = kThrottleMax;
}

void steer(std::string_view key) {
  State& s = state();
  // The speed test is strict: at exactly 50 knots the key does nothing.
  if (s.climb_out || !(s.airspeed_kt > kSteeringSpeedKt)) return;
  s.heading_deg += key == "," ? -1.0f : 1.0f;
}

void release_brake() {
  State& s = state();
  // A second B returns here, leaving brake_pos alone.
  if (s.brake_released) return;
  s.brake_released = true;
  s.brake_pos = kDown;
}

void pitch(std::string_view key) {
  State& s = state();
  if (s.climb_out || !(s.airspeed_kt > kSteeringSpeedKt)) return;
  const float step = key == "8" ? -10.0f : 10.0f;
  // Example: at 60 degrees, 2 gives 70, clamped back to 60.
  s.pitch_deg = std::clamp(s.pitch_deg + step, -60.0f, 60.0f);
  // 1 marks nose up, 2 level, 3 nose down.
  s.pitch_marker = s.pitch_deg > 0 ? 1.0f : s.pitch_deg == 0 ? 2.0f : 3.0f;
}

void flaps() {
  State& s = state();
  // Before the wheels are up, this L falls through to the one-time lowering.
  if (s.climb_out && s.wheels_pos == kUp) {
    s.flaps_pos = kUp;
  } else if (!s.flaps_lowered) {
    s.flaps_lowered = true;
    s.flaps_pos = kDown;
  }
}

void raise_wheels() {
  State& s = state();
  if (s.climb_out) s.wheels_pos = kUp;
}

void reduce_thrust() {
  State& s = state();
  if (s.climb_out && s.flaps_pos == kUp) s.throttle_pos = kThrottleClimb;
}

}  // namespace

void handle_takeoff_key(std::string_view key) {
  switch (command_of(key)) {
    case 1:
      full_thrust();
      break;
    case 2:
      steer(key);
      break;
    case 3:
      release_brake();
      break;
    case 4:
      pitch(key);
      break;
    case 5:
      flaps();
      break;
    case 6:
      raise_wheels();
      break;
    case 7:
      reduce_thrust();
      break;
    default:
      break;
  }
}

}  // namespace depart

#pragma once
// The nine command keys of the takeoff.

#include <string_view>

namespace depart {

// Steering and pitch act only above this airspeed, knots.
inline constexpr float kSteeringSpeedKt = 50;

// Applies one key read by the cycle. Keys are compared exactly (one capital letter, digit or
// punctuation mark); any other key, and a command whose condition does not hold, does nothing.
//   F      full thrust, after the brake release, not in the climb-out
//   , .    heading - 1 / + 1, above 50 knots, not in the climb-out
//   B      release the brake (once)
//   8 2    pitch - 10 / + 10 within -60..60, above 50 knots, not in the climb-out
//   L      climb-out with the wheels up: raise the flaps; else lower them once
//   W      climb-out: raise the wheels
//   S      climb-out with the flaps up: climb thrust
// Reads climb_out, brake_released, airspeed_kt, wheels_pos, flaps_pos, flaps_lowered.
// Writes throttle_pos, heading_deg, brake_released, brake_pos, pitch_deg, pitch_marker,
// flaps_pos, flaps_lowered, wheels_pos.
void handle_takeoff_key(std::string_view key);

}  // namespace depart

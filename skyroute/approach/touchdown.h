#pragma once

namespace skyroute {

// The flare: begun at kFlareHighestFt or lower it lands; higher, up to kFlareMinorCrashFt, it
// is a minor crash with the wheels down and a crash with them up; higher still, a crash. Then
// the aircraft sinks at kFlareSinkIdleFpm with the thrust at IDLE, else kFlareSinkThrustFpm.
inline constexpr float kFlareHighestFt = 80;
inline constexpr float kFlareMinorCrashFt = 100;
inline constexpr float kFlareSinkIdleFpm = -300;
inline constexpr float kFlareSinkThrustFpm = -1800;

// The last step of every cycle. In the cruise it does nothing (the cruise has its own ground
// test). On final approach, airborne, it applies the flare rules (or the go-around); at the
// first ground contact it judges the touchdown; on the runway it watches the roll-out. A test
// that ends the flight sets end_cause and calls debrief(), which ends the program; the step
// then returns at once without touching the screen.
// Reads approach_mode, go_around_mode, altitude_ft, pitch_deg, throttle_pos, wheels_pos,
// runway_dist_ft, lateral_offset_ft, airspeed_kt, flare_altitude_ft.
// Writes stall_flag, flare_altitude_ft, pitch_deg, pitch_marker, vertical_speed_fpm,
// throttle_pos, on_ground, touchdown_dist_ft, touchdown_lateral_ft, end_cause.
void end_of_flight_tests();

}  // namespace skyroute

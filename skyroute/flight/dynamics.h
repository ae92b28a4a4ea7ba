#pragma once
// The flight model: airspeed, vertical speed, altitude and heading follow the controls in
// every cycle, cruise and final approach alike; reverse thrust slows the aircraft on the
// runway. The time step calls them in this order: turn_step, rudder_marker_step,
// reverse_thrust_step or airspeed_step, vertical_speed_step, altitude_step.

namespace skyroute {

// Reads rudder_pos, approach_mode, go_around_mode. Writes heading_deg (kept in [0, 360)) and,
// on final approach, rudder_pos (springs back to 0). Acts once per cycle, whatever dt_s.
void turn_step();

// Reads rudder_pos. Writes rudder_col = 40 + 2 × rudder_pos.
void rudder_marker_step();

// Reads throttle_pos, pitch_deg, flaps_pos. Writes airspeed_kt.
void airspeed_step();

// Reads airspeed_kt (first call only), dt_s, reverse_started, rollout_speed_fps.
// Writes rollout_speed_fps, reverse_started, airspeed_kt.
void reverse_thrust_step();

// Reads on_ground, stall_flag, pitch_deg, airspeed_kt, deg_per_rad. Writes vertical_speed_fpm.
void vertical_speed_step();

// Reads on_ground, dt_s, vertical_speed_fpm. Writes altitude_ft (kept in 0..45,000).
void altitude_step();

}  // namespace skyroute

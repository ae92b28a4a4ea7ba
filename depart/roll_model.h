#pragma once
// The takeoff model: fuel burn, the ground roll with its random heading disturbances, and
// the climb (vertical speed from pitch and airspeed, altitude from vertical speed). A point
// model without mass, drag, lift or wind; everything that moves is multiplied by dt_s.

namespace depart {

// 40 pounds per second, whatever the throttle.
// Reads dt_s, fuel_lb. Writes fuel_lb, fuel_pct.
void burn_fuel();

// The acceleration along the runway at a throttle position, feet per second squared, in
// proportion to the thrust: 100 per cent of full thrust at MAX, 46 at climb thrust, 10 at IDLE.
float roll_acceleration_fps2(float throttle_pos);

// Once, in the first time step after the brake release.
// Reads clock_s. Writes roll_started, lateral_offset_ft, runway_dist_ft, last_drift_clock_s,
// ground_speed_fps, runway_segment, lights_prev_row, lights_prev_col, lights_prev_width.
void start_roll();

// One step of the ground roll at acceleration_fps2 (the cycle sets it from
// roll_acceleration_fps2), then the view's position update. The heading disturbance is due
// 18 clock seconds after the last one and is tested in every roll cycle, also those with
// dt_s = 0.
// Reads acceleration_fps2, dt_s, clock_s, drift_direction. Writes ground_speed_fps,
// last_drift_clock_s, heading_deg, track_angle_rad, runway_dist_ft, lateral_offset_ft,
// airspeed_kt (and the view position, see update_view_position).
void roll_step();

// Reads pitch_deg, airspeed_kt. Writes vertical_speed_fpm.
void update_vertical_speed();

// Reads dt_s, vertical_speed_fpm, altitude_ft. Writes altitude_ft, never below 0.
void update_altitude();

}  // namespace depart

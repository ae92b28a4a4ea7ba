#pragma once
// The cruise position: winds aloft, the track over the ground and the rhumb-line advance of
// the OMEGA position.

namespace skyroute {

struct Wind {
  float from_deg = 0;  // direction the wind blows from
  float speed_kt = 0;
};

struct GroundVector {
  float track_deg = 0;  // (0, 360]
  float speed_kt = 0;
};

// The wind of the altitude band of `altitude_ft` (bands of 4,000 feet, 10 and above as 10).
Wind wind_at(float altitude_ft);

// Track and ground speed of the air vector (heading, horizontal airspeed) plus the wind of
// the altitude band.
GroundVector ground_vector(float heading_deg, float horizontal_airspeed_kt, float altitude_ft);

// Advances the present position over dt_s, in cruise only (the approach flies in runway
// coordinates). The advance uses the flight values of the previous cycle, which held during
// the elapsed interval.
//
// Reads:  airspeed_kt, pitch_deg, heading_deg, altitude_ft (this cycle's), prev_airspeed_kt,
//         prev_pitch_deg, prev_heading_deg, prev_altitude_ft, dr_lat_deg, dr_long_deg,
//         fix_lat_deg, fix_long_deg, fix_clock_s, clock_s, dt_s, wind_dir_deg,
//         wind_speed_kt, deg_per_rad.
// Writes: cur_airspeed_kt, cur_pitch_deg, cur_heading_deg, cur_altitude_ft, fix_segment_flag,
//         fix_clock_s, fix_lat_deg, fix_long_deg, dr_lat_deg, dr_long_deg, step_lat_deg,
//         step_long_deg, ground_track_deg, ground_speed_kt, omega_calc[4..7], omega_lat_deg,
//         omega_lat_min, omega_long_deg, omega_long_min, and the four prev_ values (set to
//         this cycle's). airspeed_kt, pitch_deg, heading_deg, altitude_ft end as they began.
void navigation_step();

}  // namespace skyroute

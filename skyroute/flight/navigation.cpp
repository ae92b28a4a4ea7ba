#include "skyroute/flight/navigation.h"

#include <algorithm>
#include <cmath>

#include "skyroute/core/state.h"
#include "skyroute/flight/rhumb.h"

namespace skyroute {

namespace {

constexpr float kFeetPerBand = 4000.0f;
constexpr int kHighestBand = kWindBands - 1;
constexpr float kSecondsPerHour = 3600.0f;
constexpr float kRefixSeconds = 60.0f;  // a steady segment is re-fixed once a minute

// Moves the present position from `start` by `distance_nm` along the last ground track, and
// keeps the OMEGA values of the point reached.
void advance(float start_lat_deg, float start_long_deg, float distance_nm) {
  State& s = state();
  s.step_lat_deg = start_lat_deg;
  s.step_long_deg = start_long_deg;
  const RhumbPoint point =
      rhumb_destination(s.step_lat_deg, s.step_long_deg, s.ground_track_deg, distance_nm);
  s.dr_lat_deg = point.lat_deg;
  s.dr_long_deg = point.long_deg;
  s.omega_calc[4] = point.omega_lat_deg;
  s.omega_calc[5] = point.omega_lat_min;
  s.omega_calc[6] = point.omega_long_deg;
  s.omega_calc[7] = point.omega_long_min;
}

}  // namespace

Wind wind_at(float altitude_ft) {
  // The altitude never goes below 0; the lower clamp only keeps the index in the table.
  const float band = std::trunc(altitude_ft / kFeetPerBand);
  const int index = band >= kHighestBand ? kHighestBand : std::max(static_cast<int>(band), 0);
  return {state().wind_dir_deg[index], state().wind_speed_kt[index]};
}

GroundVector ground_vector(float heading_deg, float horizontal_airspeed_kt, float altitude_ft) {
  const VectorComponents air = vector_components(heading_deg, horizontal_airspeed_kt);
  const Wind wind = wind_at(altitude_ft);
  // The table gives where the wind comes from; the air moves the opposite way.
  float motion_deg = wind.from_deg + 180.0f;
  if (motion_deg >= 360.0f) motion_deg -= 360.0f;
  const VectorComponents drift = vector_components(motion_deg, wind.speed_kt);
  const VectorDirection ground = vector_direction(air.east + drift.east, air.north + drift.north);
  return {ground.direction_deg, ground.length};
}

void navigation_step() {
  State& s = state();
  s.cur_airspeed_kt = s.airspeed_kt;
  s.cur_pitch_deg = s.pitch_deg;
  s.cur_heading_deg = s.heading_deg;
  s.cur_altitude_ft = s.altitude_ft;

  // The elapsed interval was flown with the values that held at the end of the previous
  // cycle; this cycle's values take effect from now on.
  const bool changed =
      s.cur_airspeed_kt != s.prev_airspeed_kt || s.cur_pitch_deg != s.prev_pitch_deg ||
      s.cur_heading_deg != s.prev_heading_deg || s.cur_altitude_ft != s.prev_altitude_ft;
  bool refix = false;
  if (changed) {
    s.fix_clock_s = s.clock_s;
    s.fix_segment_flag = 0;
  } else {
    s.fix_segment_flag = 1;
    refix = s.fix_clock_s + kRefixSeconds <= s.clock_s;
  }

  const float horizontal_kt =
      std::cos(std::fabs(s.prev_pitch_deg) / s.deg_per_rad) * s.prev_airspeed_kt;
  const GroundVector ground = ground_vector(s.prev_heading_deg, horizontal_kt, s.prev_altitude_ft);
  s.ground_track_deg = ground.track_deg;
  s.ground_speed_kt = ground.speed_kt;

  if (refix) {
    // One leg from the fix over the whole steady time replaces the small cycle legs, so their
    // rounding does not add up over a long straight flight.
    const float distance_nm = (s.clock_s - s.fix_clock_s) * s.ground_speed_kt / kSecondsPerHour;
    advance(s.fix_lat_deg, s.fix_long_deg, distance_nm);
    s.fix_segment_flag = 0;
    s.fix_clock_s = s.clock_s;
    s.fix_lat_deg = s.dr_lat_deg;
    s.fix_long_deg = s.dr_long_deg;
  } else {
    const float distance_nm = s.ground_speed_kt * s.dt_s / kSecondsPerHour;
    advance(s.dr_lat_deg, s.dr_long_deg, distance_nm);
    if (s.fix_segment_flag != 1) {
      // A new segment begins at the position reached in the cycle of the change.
      s.fix_lat_deg = s.dr_lat_deg;
      s.fix_long_deg = s.dr_long_deg;
    }
  }

  s.omega_lat_deg = s.omega_calc[4];
  s.omega_lat_min = s.omega_calc[5];
  s.omega_long_deg = s.omega_calc[6];
  s.omega_long_min = s.omega_calc[7];
  s.prev_airspeed_kt = s.cur_airspeed_kt;
  s.prev_pitch_deg = s.cur_pitch_deg;
  s.prev_heading_deg = s.cur_heading_deg;
  s.prev_altitude_ft = s.cur_altitude_ft;
  s.airspeed_kt = s.cur_airspeed_kt;
  s.pitch_deg = s.cur_pitch_deg;
  s.heading_deg = s.cur_heading_deg;
  s.altitude_ft = s.cur_altitude_ft;
}

}  // namespace skyroute

#include "depart/roll_model.h"

#include <cmath>

#include "depart/runway_view.h"
#include "depart/state.h"

namespace depart {

namespace {
constexpr float kFuelBurnLbPerS = 40;
constexpr float kFuelLbPerPct = 3120;          // 1 per cent of 312,000 pounds
constexpr float kRadPerDeg = 0.017452f;        // this program's degree-to-radian factor
constexpr float kRunwayTrackRad = 1.3089006f;  // 075 in radians, 75 × 0.017452 in single precision
constexpr float kKtPerFps = 0.5907442f;
constexpr float kClimbFactor = 101.58f;  // feet per minute per knot of airspeed along the path
constexpr float kDriftIntervalS = 18;
// Thrust in per cent of full thrust: 118 less 18 a lever position, 100 at MAX (1).
constexpr float kThrustPctAtLeverZero = 118;
constexpr float kThrustPctPerLeverStep = 18;
constexpr float kFps2PerThrustPct = 0.04028f;  // 4.028 ft/s² at full thrust
}  // namespace

float roll_acceleration_fps2(float throttle_pos) {
  return (kThrustPctAtLeverZero - kThrustPctPerLeverStep * throttle_pos) * kFps2PerThrustPct;
}

void burn_fuel() {
  State& s = state();
  s.fuel_lb = s.fuel_lb - s.dt_s * kFuelBurnLbPerS;
  s.fuel_pct = s.fuel_lb / kFuelLbPerPct;
}

void start_roll() {
  State& s = state();
  s.roll_started = true;
  s.lateral_offset_ft = 0;
  s.runway_dist_ft = 0;
  s.last_drift_clock_s = s.clock_s;
  s.ground_speed_fps = 0;
  s.runway_segment = 1;
  // The first light row erases the whole of row 24 under the runway's near end.
  s.lights_prev_row = 23;
  s.lights_prev_col = 5;
  s.lights_prev_width = 71;
}

void roll_step() {
  State& s = state();
  const float new_speed_fps = s.acceleration_fps2 * s.dt_s + s.ground_speed_fps;
  const float mean_speed_fps = (new_speed_fps + s.ground_speed_fps) * 0.5f;
  s.ground_speed_fps = new_speed_fps;
  const float step_ft = mean_speed_fps * s.dt_s;

  if (s.last_drift_clock_s + kDriftIntervalS <= s.clock_s) {
    s.last_drift_clock_s = s.clock_s;
    const float r = con().random_unit();
    s.heading_deg = s.heading_deg + std::trunc(2 * r + 1) * s.drift_direction;
  }

  s.track_angle_rad = s.heading_deg * kRadPerDeg - kRunwayTrackRad;
  const float angle = std::fabs(s.track_angle_rad);
  const float along_ft = std::cos(angle) * step_ft;
  const float side_ft = std::copysign(std::sin(angle) * step_ft, s.track_angle_rad);
  s.runway_dist_ft = s.runway_dist_ft + along_ft;
  s.lateral_offset_ft = s.lateral_offset_ft + side_ft;
  s.airspeed_kt = new_speed_fps * kKtPerFps;

  update_view_position();
}

void update_vertical_speed() {
  State& s = state();
  s.vertical_speed_fpm =
      std::sin(std::fabs(s.pitch_deg * kRadPerDeg)) * s.airspeed_kt * kClimbFactor;
  if (s.pitch_deg < 0) s.vertical_speed_fpm = -s.vertical_speed_fpm;
}

void update_altitude() {
  State& s = state();
  s.altitude_ft = s.altitude_ft + s.dt_s * s.vertical_speed_fpm / 60;
  if (s.altitude_ft <= 0) s.altitude_ft = 0;
}

}  // namespace depart

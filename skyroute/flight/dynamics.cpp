#include "skyroute/flight/dynamics.h"

#include <cmath>

#include "skyroute/core/state.h"

namespace skyroute {

namespace {

constexpr float kCeilingFt = 45000.0f;
constexpr float kFpsPerKnot = 1.69344f;
constexpr float kKnotsPerFps = 0.590514f;
constexpr float kReverseDecelFps2 = 3.23636f;
constexpr float kFpmPerKnot = 101.6f;  // vertical speed per knot along the flight path

// A turn step is at most 30 degrees, so one correction always brings the heading back.
void normalise_heading() {
  State& s = state();
  if (s.heading_deg >= 360.0f) {
    s.heading_deg -= 360.0f;
  } else if (s.heading_deg < 0.0f) {
    s.heading_deg += 360.0f;
  }
}

}  // namespace

void turn_step() {
  State& s = state();
  if (s.approach_mode == 1.0f && s.go_around_mode != 1.0f) {
    // On final approach the rudder is a one-degree nudge that springs back at once.
    if (s.rudder_pos == 0.0f) return;
    s.heading_deg += s.rudder_pos < 0.0f ? -1.0f : 1.0f;
    s.rudder_pos = 0.0f;
    normalise_heading();
    return;
  }
  if (s.rudder_pos == 0.0f) return;
  // The rudder stays where it is, so the aircraft keeps turning every cycle until centred.
  const float magnitude = std::fabs(s.rudder_pos);
  float step = 30.0f;
  if (magnitude == 1.0f) {
    step = 1.0f;
  } else if (magnitude == 2.0f) {
    step = 10.0f;
  } else if (magnitude == 3.0f) {
    step = 20.0f;
  }
  s.heading_deg += s.rudder_pos < 0.0f ? -step : step;
  normalise_heading();
}

void rudder_marker_step() {
  State& s = state();
  s.rudder_col = s.rudder_pos + s.rudder_pos + 40.0f;
}

void airspeed_step() {
  State& s = state();
  s.airspeed_kt = 800.0f - s.throttle_pos * 100.0f;
  s.airspeed_kt = s.airspeed_kt - 2.0f * s.pitch_deg;
  if (s.flaps_pos != kUp) s.airspeed_kt = s.airspeed_kt / 3.0f + 20.0f;
}

void reverse_thrust_step() {
  State& s = state();
  // The speed lives in rollout_speed_fps, so leaving REV and selecting it again continues the
  // deceleration from where it stood.
  if (s.reverse_started != 1.0f) {
    s.rollout_speed_fps = s.airspeed_kt * kFpsPerKnot;
    s.reverse_started = 1.0f;
  }
  float next_fps = s.rollout_speed_fps - s.dt_s * kReverseDecelFps2;
  if (next_fps <= 0.0f) next_fps = 0.0f;
  s.rollout_speed_fps = next_fps;
  s.airspeed_kt = next_fps * kKnotsPerFps;
}

void vertical_speed_step() {
  State& s = state();
  if (s.on_ground == 1.0f) {
    s.vertical_speed_fpm = 0.0f;
    return;
  }
  // During the stall warning the end-of-flight tests own the vertical speed.
  if (s.stall_flag == 1.0f) return;
  s.vertical_speed_fpm =
      std::sin(std::fabs(s.pitch_deg) / s.deg_per_rad) * s.airspeed_kt * kFpmPerKnot;
  if (s.pitch_deg < 0.0f) s.vertical_speed_fpm = -s.vertical_speed_fpm;
}

void altitude_step() {
  State& s = state();
  if (s.on_ground == 1.0f) return;
  s.altitude_ft = s.dt_s * s.vertical_speed_fpm / 60.0f + s.altitude_ft;
  if (s.altitude_ft < 0.0f) {
    s.altitude_ft = 0.0f;
  } else if (s.altitude_ft > kCeilingFt) {
    s.altitude_ft = kCeilingFt;
  }
}

}  // namespace skyroute

#include "fuzz/pilots.h"

#include <algorithm>
#include <cmath>

#include "depart/state.h"
#include "skyroute/core/state.h"

namespace soak {

std::string depart_pilot(double temper) {
  const depart::State& s = depart::state();
  if (!s.brake_released) return "B";
  if (s.airborne) {
    if (s.altitude_ft < static_cast<float>(temper * 1500)) return "";
    if (s.wheels_pos != depart::kUp) return "W";
    if (s.flaps_pos != depart::kUp) return "L";
    if (s.throttle_pos != depart::kThrottleClimb) return "S";
    return "";
  }
  if (s.throttle_pos != depart::kThrottleMax) return "F";
  if (!s.flaps_lowered) return "L";
  if (s.airspeed_kt <= 50) return "";
  // Steer back towards the centre line: right of it (positive offset) means a lower heading.
  const float wanted = 75.0f - std::clamp(std::round(s.lateral_offset_ft / 30.0f), -3.0f, 3.0f);
  if (s.heading_deg > wanted) return ",";
  if (s.heading_deg < wanted) return ".";
  if (s.airspeed_kt >= 150 && s.pitch_deg == 0) return "2";
  return "";
}

std::string skyroute_pilot(double temper) {
  const skyroute::State& s = skyroute::state();
  if (s.approach_mode != 1) return "";
  if (s.on_ground == 1) return s.throttle_pos == skyroute::kThrottleReverse ? "" : "Q";
  if (s.wheels_pos != skyroute::kDown && temper <= 0.9) return "W";
  if (s.flaps_pos != skyroute::kDown) return "L";
  // Back towards the centre line against the crosswind drift, one degree at a time: right of
  // it (positive offset) the nose turns left of the runway heading.
  float off = s.heading_deg - s.tuned_runway_heading_deg;
  if (off > 180) off -= 360;
  if (off < -180) off += 360;
  const float wanted_off = -std::clamp(std::round(s.lateral_offset_ft / 10.0f), -15.0f, 15.0f);
  if (off > wanted_off) return ",";
  if (off < wanted_off) return ".";
  if (s.altitude_ft < static_cast<float>(20 + 120 * temper)) {
    if (s.throttle_pos != skyroute::kThrottleIdle) return "S";
    return s.pitch_deg == 1 ? "" : "6";
  }
  // About three degrees nose down follows the glide path; the needle corrects it.
  const float wanted = -3.0f - s.gs_needle;
  if (s.pitch_deg > wanted) return "8";
  if (s.pitch_deg < wanted) return "2";
  return "";
}

}  // namespace soak

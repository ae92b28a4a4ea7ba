#include "coach/advice.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "chart/approach_gate.h"
#include "chart/geometry.h"
#include "depart/climb_out.h"
#include "depart/controls.h"
#include "depart/cycle.h"
#include "skyroute/approach/runway.h"
#include "skyroute/core/stations.h"
#include "skyroute/flight/gate.h"
#include "text/numbers.h"

namespace coach {

namespace {

// Off the centre line by more than this, the coach steers back towards it.
constexpr float kCentreLineSlackFt = 30;

// ---- Numbers as the line shows them

std::string feet(float value) {
  return text::grouped(std::lround(value)) + " ft";
}

std::string knots(float value) {
  return text::grouped(std::lround(value)) + " kt";
}

std::string nm(float value) {
  return text::fixed(value, 1) + " NM";
}

// A heading or course as the compass shows it: 001 to 360.
std::string course(float value) {
  return text::compass(value);
}

// `a` - `b` folded into (-180, 180]: positive when `a` lies clockwise of `b`.
float turn_from(float b, float a) {
  float d = std::fmod(a - b, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// ---- DEPART

// The runway's heading, as the briefing gives it.
constexpr float kDepartRunwayHeadingDeg = 75;
}  // namespace

std::string depart_advice(const depart::State& s, const IgnoredKeys& ignored) {
  using namespace depart;
  if (!s.brake_released) return "Release the brake: B";
  if (!s.airborne && s.altitude_ft == 0) {
    if (s.throttle_pos != kThrottleMax) return "Full thrust: F";
    if (!s.flaps_lowered) return "Lower the flaps: L (before the rotation)";
    if (s.airspeed_kt <= kSteeringSpeedKt) {
      return "Rolling: steering and the nose work above " + knots(kSteeringSpeedKt) + " (now " +
             knots(s.airspeed_kt) + ")";
    }
    float keep = kDepartRunwayHeadingDeg;
    if (s.lateral_offset_ft > kCentreLineSlackFt) keep -= 1;
    if (s.lateral_offset_ft < -kCentreLineSlackFt) keep += 1;
    const std::string where = "heading " + course(s.heading_deg) + ", keep " + course(keep);
    if (s.heading_deg < keep) return "Steer right: . (" + where + ")";
    if (s.heading_deg > keep) return "Steer left: , (" + where + ")";
    if (s.airspeed_kt < kRotationSpeedKt) {
      return "Hold the centre line; rotate at " + knots(kRotationSpeedKt) + " (now " +
             knots(s.airspeed_kt) + ")";
    }
    if (s.pitch_deg == 0) return "Rotate: 2 (nose up 10)";
    return "Hold the centre line";
  }
  if (!s.climb_out) {
    if (ignored.wheels) return "W was too early, ignored: wait, then W again";
    return "Lift-off. Wait: W is not accepted yet, the climb-out starts next";
  }
  const std::string now = " (now " + feet(s.altitude_ft) + ")";
  const std::string before =
      " (before " + feet(kTrimLimitFt) + ", now " + feet(s.altitude_ft) + ")";
  if (s.wheels_pos != kUp) {
    if (ignored.wheels) return "W was too early, ignored: press W now" + before;
    if (ignored.flaps || ignored.thrust) {
      return std::string(ignored.flaps ? "L" : "S") +
             " came before the wheels, ignored. Wheels up: W" + now;
    }
    return "Wheels up: W" + before;
  }
  if (s.flaps_pos != kUp) {
    if (ignored.flaps) return "L was too early, ignored: press L now" + before;
    if (ignored.thrust) return "S came before the flaps, ignored. Flaps up: L" + now;
    return "Flaps up: L" + before;
  }
  if (s.throttle_pos != kThrottleClimb) {
    if (ignored.thrust) return "S was too early, ignored: press S now";
    return "Climb thrust: S";
  }
  return "Climbing: SKYROUTE takes over above " + feet(kHandOverFt) + " (now " +
         feet(s.altitude_ft) + ")";
}

namespace {

// ---- SKYROUTE

// How far from the gate the coach asks for full thrust to get there, and from where on it
// asks for idle thrust and then the flaps, to be slow for the turn at the gate.
constexpr float kFullThrustBeyondNm = 20;
constexpr float kFlapsWithinNm = 2;
// Within this distance of the gate's middle the coach stops chasing it: the lamp lights on
// the way through.
constexpr float kHoldCourseWithinNm = 1;
// The height band around the gate's height that needs no climb or descent.
constexpr float kHeightSlackFt = 300;
// A heading is kept to within this, in the cruise.
constexpr float kCourseSlackDeg = 2;
// The rudder's second notch turns ten degrees a cycle: used while more than that is left.
constexpr float kFastTurnDeg = 10;
constexpr float kFastRudder = 2;
// Lower than this on final, flare.
constexpr float kFlareAtFt = 70;
// Knots to feet per second.
constexpr float kFpsPerKnot = 1.68781f;
constexpr float kFeetPerNm = 6076.12f;
// The aircraft is steered back to the centre line at a feet per second for every
// kCentreLineSeconds feet off it, at most kMaxCloseFps.
constexpr float kCentreLineSeconds = 15;
constexpr float kMaxCloseFps = 8;
// Off the glide path by more than this, degrees, one degree of pitch more or less.
constexpr float kGlideSlackDeg = 0.1f;

int tuned_station(const skyroute::State& s) {
  for (int i = 0; i < skyroute::kStations; ++i) {
    if (s.vor_freq_set_mhz != 0 && skyroute::kStationTable[i].freq_mhz == s.vor_freq_set_mhz) {
      return i;
    }
  }
  return -1;
}

// The ILS station whose gate is nearest.
int nearest_ils_station(const skyroute::State& s) {
  int best = -1;
  float best_nm = std::numeric_limits<float>::max();
  for (int i = 0; i < skyroute::kStations; ++i) {
    const auto& station = skyroute::kStationTable[i];
    if (!skyroute::has_ils(station)) continue;
    const auto gate = chart::approach_gate(station);
    const float d =
        chart::course_between(s.dr_lat_deg, s.dr_long_deg, gate.lat_deg, gate.long_deg).distance_nm;
    if (d < best_nm) {
      best_nm = d;
      best = i;
    }
  }
  return best;
}

std::string frequency(const skyroute::Station& station) {
  return text::fixed(station.freq_mhz, 1);
}

// The rudder for a turn onto `target`: the key that moves it towards the right deflection,
// the turn under way when it is there already, or "" once centred on the heading. `slack` is
// how close counts as on it; `what` follows the heading ("(gate 7.5 NM)").
std::string turn_advice(const skyroute::State& s, float target, float slack,
                        const std::string& what) {
  const float turn = turn_from(s.heading_deg, target);
  float want = 0;
  if (std::fabs(turn) > slack) {
    want = std::fabs(turn) > kFastTurnDeg ? kFastRudder : 1;
    if (turn < 0) want = -want;
  }
  const std::string onto = course(target) + " " + what;
  if (s.rudder_pos == want) {
    if (want == 0) return "";
    return std::string("Turning ") + (want > 0 ? "right" : "left") + " to " + onto;
  }
  if (want == 0) return "Centre the rudder: / (on " + onto + ")";
  if (want > 0) {
    return s.rudder_pos < want ? "Turn right to " + onto + ": rudder ."
                               : "Ease the rudder left: , (turning right to " + onto + ")";
  }
  return s.rudder_pos > want ? "Turn left to " + onto + ": rudder ,"
                             : "Ease the rudder right: . (turning left to " + onto + ")";
}

std::string cruise_advice(const skyroute::State& s) {
  const float height = chart::gate_cross_height_ft();
  // The height first: the aircraft starts in a steep climb.
  if (s.altitude_ft > height + kHeightSlackFt && s.pitch_deg >= 0) {
    return "Descend to " + feet(height) + " for the gate: nose down 8";
  }
  if (s.altitude_ft < height - kHeightSlackFt && s.pitch_deg <= 0) {
    return "Climb to " + feet(height) + " for the gate: nose up 2";
  }
  if (std::fabs(s.altitude_ft - height) <= kHeightSlackFt && s.pitch_deg != 0) {
    return "Level off at " + feet(s.altitude_ft) + ": 6";
  }

  int station = tuned_station(s);
  if (station < 0 || !skyroute::has_ils(skyroute::kStationTable[station])) {
    const int nearest = nearest_ils_station(s);
    const std::string f = frequency(skyroute::kStationTable[nearest]);
    return "Tune the ILS station " + f + ": V, then " + f;
  }
  const skyroute::Station& tuned = skyroute::kStationTable[station];
  if (s.vor_radial_deg != tuned.ils_radial_deg) {
    const std::string r = text::plain_number(tuned.ils_radial_deg);
    return "Select the ILS radial " + r + ": R, then " + r;
  }

  const std::string runway = course(tuned.runway_heading_deg);
  if (s.marker_lamp == 1) {
    if (s.flaps_pos != skyroute::kDown) return "Lamp lit: flaps down first, L (slower turn)";
    const std::string turn =
        turn_advice(s, tuned.runway_heading_deg, skyroute::kCaptureHeadingDeg, "(runway)");
    if (!turn.empty()) return "Lamp lit. " + turn;
    return "Lamp lit: on the runway course " + runway + ", capturing";
  }

  const chart::ApproachGate gate = chart::approach_gate(tuned);
  const auto to_gate =
      chart::course_between(s.dr_lat_deg, s.dr_long_deg, gate.lat_deg, gate.long_deg);
  const std::string where = "gate " + nm(to_gate.distance_nm);
  if (to_gate.distance_nm > kFullThrustBeyondNm && s.throttle_pos != skyroute::kThrottleMax) {
    return "Full thrust to the gate: F (" + where + ")";
  }
  if (to_gate.distance_nm <= kFullThrustBeyondNm && s.throttle_pos < skyroute::kThrottleIdle) {
    return "Idle thrust for the gate: S (" + where + ")";
  }
  if (to_gate.distance_nm <= kFlapsWithinNm && s.flaps_pos != skyroute::kDown) {
    return "Flaps down for the turn at the gate: L (" + where + ")";
  }
  if (to_gate.distance_nm > kHoldCourseWithinNm) {
    const std::string turn = turn_advice(s, to_gate.course_deg, kCourseSlackDeg, "(" + where + ")");
    if (!turn.empty()) return turn;
    return "Course " + course(to_gate.course_deg) + " to the gate, " + nm(to_gate.distance_nm) +
           ", at " + feet(height) + "; then runway " + runway;
  }
  if (s.rudder_pos != 0) return "Centre the rudder: / (at the gate)";
  return "At the gate: when the MARKER lamp lights, turn to runway " + runway;
}

std::string final_advice(const skyroute::State& s) {
  if (s.wheels_pos != skyroute::kDown) return "Approach captured. Wheels down: W";
  if (s.flaps_pos != skyroute::kDown) return "Approach captured. Flaps down: L";
  if (s.throttle_pos < skyroute::kThrottleIdle) return "Idle thrust for the glide: S";
  const float to_threshold_nm = (s.runway_dist_ft - skyroute::kThresholdDistFt) / kFeetPerNm;
  if (s.stall_flag == 1) return "Flaring: hold it, the wheels touch soon";
  if (s.altitude_ft <= kFlareAtFt) return "Flare now: 6";
  // Nothing measured yet in the capture cycle.
  if (s.glide_path_deg == 0) return "Approach captured";

  // The glide path: a sink as steep as the path needs a pitch of the path's angle down.
  const float off_path = s.elevation_deg - s.glide_path_deg;
  float pitch = -std::round(skyroute::kGlidePathDeg);
  std::string path = "on the glide path";
  if (off_path > kGlideSlackDeg) {
    pitch -= 1;
    path = "above the glide path";
  } else if (off_path < -kGlideSlackDeg) {
    pitch += 1;
    path = "below the glide path";
  }
  if (s.pitch_deg > pitch)
    return "Nose down: 8 (" + path + ", pitch " + text::plain_number(pitch) + ")";
  if (s.pitch_deg < pitch)
    return "Nose up: 2 (" + path + ", pitch " + text::plain_number(pitch) + ")";

  // The drift: the crosswind moves the aircraft sideways; a heading into it (the crab) holds
  // the centre line, with a little more to come back to it.
  const float drift_fps = s.crosswind_kt * kFpsPerKnot;
  const float close_fps =
      std::clamp(-s.lateral_offset_ft / kCentreLineSeconds, -kMaxCloseFps, kMaxCloseFps);
  const float along_fps = std::max(s.airspeed_kt, 1.0f) * kFpsPerKnot;
  const float sine = std::clamp((close_fps - drift_fps) / along_fps, -0.5f, 0.5f);
  const float crab = std::round(std::asin(sine) * 57.2958f);
  const float now = std::round(turn_from(s.tuned_runway_heading_deg, s.heading_deg));
  const std::string drift = std::string("drift ") + (drift_fps < 0 ? "left " : "right ") +
                            text::plain_number(std::round(std::fabs(drift_fps))) + " ft/s";
  const std::string side = s.lateral_offset_ft < 0 ? "L" : "R";
  const std::string offset =
      text::plain_number(std::round(std::fabs(s.lateral_offset_ft))) + " ft " + side;
  const std::string heading = course(s.tuned_runway_heading_deg + crab);
  // Near the centre line a degree either way is left alone.
  const bool near_enough = now == crab || (std::fabs(now - crab) <= 1 &&
                                           std::fabs(s.lateral_offset_ft) < kCentreLineSlackFt);
  if (near_enough) {
    return nm(std::max(to_threshold_nm, 0.0f)) + " to the threshold, " + path + "; drift " +
           (drift_fps < 0 ? "left, crab " : "right, crab ") + text::plain_number(std::fabs(now)) +
           (now < 0 ? " left" : " right");
  }
  if (now < crab) return "Crab right to " + heading + ": . (" + drift + ", " + offset + ")";
  return "Crab left to " + heading + ": , (" + drift + ", " + offset + ")";
}

std::string ground_advice(const skyroute::State& s) {
  if (s.throttle_pos != skyroute::kThrottleReverse) return "On the runway. Reverse thrust: Q";
  const float left_ft = s.runway_dist_ft - skyroute::kFarEndDistFt;
  return "Reversing: " + knots(s.airspeed_kt) + ", " + feet(std::max(left_ft, 0.0f)) +
         " of runway left";
}

}  // namespace

std::string skyroute_advice(const skyroute::State& s) {
  if (s.approach_mode != 1) return cruise_advice(s);
  if (s.on_ground == 1) return ground_advice(s);
  return final_advice(s);
}

}  // namespace coach

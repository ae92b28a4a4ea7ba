#include "skyroute/flight/vor.h"

#include <cmath>

#include "skyroute/core/state.h"
#include "skyroute/flight/gate.h"
#include "skyroute/flight/rhumb.h"

namespace skyroute {

namespace {

constexpr float kNothingTuned = 0.0f;
constexpr float kNoDme = 999.9f;
constexpr float kToFromLimitDeg = 90.0f;  // further off the selected radial reads TO
constexpr float kCentreCol = 40.0f;       // one column per degree either side
constexpr int kLampRow = 19;
constexpr int kLampCol = 22;

// The first station with exactly the tuned frequency, or -1.
int tuned_station() {
  const State& s = state();
  if (s.vor_freq_set_mhz == kNothingTuned) return -1;
  for (int i = 0; i < kStations; ++i) {
    if (s.vor_freq_mhz[i] == s.vor_freq_set_mhz) return i;
  }
  return -1;
}

// No usable station. The needle, the lamp and the latch keep their last values.
void receiver_out() {
  State& s = state();
  s.vor_flag = "OUT ";
  s.dme_nm = kNoDme;
  s.radial_sync_request = 0;
}

float folded_deviation(float radial_deg, float selected_deg) {
  float deviation = radial_deg - selected_deg;
  if (deviation > 180.0f) {
    deviation -= 360.0f;
  } else if (deviation < -180.0f) {
    deviation += 360.0f;
  }
  return deviation;
}

void draw_marker_lamp() {
  State& s = state();
  if (s.marker_lamp == 1) {
    con().set_color(0, 7);
  } else {
    con().set_color(7, 0);
  }
  con().locate(kLampRow, kLampCol);
  con().print_text("  ", true);
  con().set_color(7, 0);
}

}  // namespace

void vor_step() {
  State& s = state();
  const int station = tuned_station();
  if (station < 0) {
    receiver_out();
    return;
  }
  s.tuned_ils_radial_deg = s.ils_radial_deg[station];
  s.tuned_runway_heading_deg = s.runway_heading_deg[station];

  // The course from the station to the aircraft is the radial the aircraft is on.
  const CourseDistance bearing = rhumb_course_distance(
      s.vor_lat_deg[station], s.vor_long_deg[station], s.dr_lat_deg, s.dr_long_deg);
  float radial = bearing.course_deg;
  const float distance = bearing.distance_nm;
  if (distance > kVorRangeNm) {
    receiver_out();
    return;
  }
  if (radial >= 360.0f) radial -= 360.0f;

  if (s.radial_sync_request == 1) {
    s.vor_radial_deg = radial;
    s.radial_sync_request = 0;
  }

  // Approach gate. Once latched its radial window widens, so that the pilot can turn onto the
  // runway heading without losing it. The window is compared without folding at 360.
  const float half_width = s.ils_captured == 1 ? kLatchedHalfWidthDeg : kGateHalfWidthDeg;
  const bool in_gate = distance >= kGateNearNm && distance <= kGateFarNm &&
                       s.altitude_ft <= kGateCeilingFt &&
                       radial >= s.tuned_ils_radial_deg - half_width &&
                       radial <= s.tuned_ils_radial_deg + half_width;
  if (in_gate) {
    s.marker_lamp = 1;
    s.ils_captured = 1;
  } else {
    s.marker_lamp = 0;
  }

  // More than 90 degrees off the selected radial the aircraft is on the far side of the
  // station: the needle then works against the reciprocal and the flag reads TO. The pilot's
  // selection itself is kept. For a selected radial in [0, 360) (the radial prompt reduces
  // typed values into that range) the reciprocal is always within 90 degrees, so one
  // repetition suffices.
  s.vor_flag = "FROM";
  s.course_dev_deg = folded_deviation(radial, s.vor_radial_deg);
  if (std::fabs(s.course_dev_deg) > kToFromLimitDeg) {
    s.saved_radial_deg = s.vor_radial_deg;
    s.vor_flag = " TO ";
    s.vor_radial_deg = s.vor_radial_deg + 180.0f;
    if (s.vor_radial_deg >= 360.0f) s.vor_radial_deg -= 360.0f;
    s.course_dev_deg = folded_deviation(radial, s.vor_radial_deg);
  }
  float sense = -1.0f;
  if (s.vor_flag == " TO ") {
    sense = 1.0f;
    s.vor_radial_deg = s.saved_radial_deg;
  }
  // Floor, not truncation: a deviation of -0.5 already puts the needle one column right.
  s.cdi_col = std::floor(s.course_dev_deg) * sense + kCentreCol;
  s.dme_nm = distance;
  if (s.cdi_col < 35.0f) {
    s.cdi_col = 34.0f;
  } else if (s.cdi_col > 45.0f) {
    s.cdi_col = 46.0f;
  }

  draw_marker_lamp();
  if (s.marker_lamp == 0) {
    s.ils_captured = 0;
    return;
  }

  const bool on_runway_heading = s.heading_deg >= s.tuned_runway_heading_deg - kCaptureHeadingDeg &&
                                 s.heading_deg <= s.tuned_runway_heading_deg + kCaptureHeadingDeg;
  if (!on_runway_heading || s.rudder_pos != kRudderCentredPos) return;

  // Capture: from the next cycle on the main cycle flies the final approach instead.
  s.ils_captured = 0;
  s.approach_mode = 1;
  receiver_out();
}

}  // namespace skyroute

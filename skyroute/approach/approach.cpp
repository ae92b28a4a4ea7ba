#include "skyroute/approach/approach.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "console/cp437.h"
#include "skyroute/approach/ils_pointer.h"
#include "skyroute/approach/runway.h"
#include "skyroute/core/state.h"

namespace skyroute {

namespace {

constexpr float kFeetPerSecondPerKnot = 1.69f;
constexpr float kMarkerHalfWidthDeg = 2.5f;
constexpr float kRunwayInSightFt = 12000;
constexpr float kFeetToColumns = 0.05988024f;  // one screen column per 16.7 feet
constexpr float kArrowCentreCol = 64;          // columns counted from 0
constexpr float kArrowLeftCol = 49;
constexpr float kArrowRightCol = 79;
constexpr int kArrowRow = 18;

// The angle, in degrees, at which the aim point sees `across` over `along`. At the aim point
// itself (`along` 0) it is 90 degrees on the side of `across` (0 counts as the positive side).
float sight_angle_deg(float across, float along) {
  const State& s = state();
  if (along == 0) return across < 0 ? -90.0f : 90.0f;
  return std::atan(across / along) * s.deg_per_rad;
}

// Outer marker 34,960 to 38,000 feet before the aim point, middle marker 2,534 to 5,574;
// both bounds excluded.
bool in_marker_zone(float dist_ft) {
  return (dist_ft > kOuterMarkerNearFt && dist_ft < kOuterMarkerFarFt) ||
         (dist_ft > kMiddleMarkerNearFt && dist_ft < kMiddleMarkerFarFt);
}

void move_along_runway_frame() {
  State& s = state();
  s.drift_ft = s.crosswind_kt * s.dt_s * kFeetPerSecondPerKnot;
  if (s.on_ground == 1) {
    // On the runway the aircraft rolls straight along the centreline direction.
    s.drift_ft = 0;
    s.heading_deg = s.tuned_runway_heading_deg;
    s.rudder_pos = 0;
  }
  float track_deg = s.heading_deg - s.tuned_runway_heading_deg;  // positive: nose right
  if (track_deg > 180) {
    track_deg -= 360;
  } else if (track_deg < -180) {
    track_deg += 360;
  }
  const float track_rad = track_deg / s.deg_per_rad;
  s.step_ft = s.airspeed_kt * s.dt_s * kFeetPerSecondPerKnot;
  s.runway_dist_ft = s.prev_runway_dist_ft - std::cos(track_rad) * s.step_ft;
  s.lateral_offset_ft = s.prev_lateral_offset_ft + std::sin(track_rad) * s.step_ft + s.drift_ft;
}

// Glide slope and localizer in quarter degrees, truncated toward zero; the markers.
void ils_deflections() {
  State& s = state();
  s.elevation_deg = sight_angle_deg(s.altitude_ft, s.runway_dist_ft);
  s.azimuth_deg = sight_angle_deg(std::fabs(s.lateral_offset_ft), std::fabs(s.runway_dist_ft));
  if (s.azimuth_deg > kMarkerHalfWidthDeg) s.marker_lamp = 0;
  s.gs_needle = std::clamp(std::trunc((s.elevation_deg - s.glide_path_deg) * 4), -3.0f, 3.0f);
  // Right of the centreline (or on it) the needle stands left of centre.
  const float loc = std::min(std::trunc(s.azimuth_deg * 4), 7.0f);
  s.loc_needle = s.lateral_offset_ft >= 0 ? 0.0f - loc : loc;
  if (s.marker_lamp == 1 && !in_marker_zone(s.runway_dist_ft)) s.marker_lamp = 0;
}

void draw_marker_lamp() {
  if (state().marker_lamp == 1) {
    con().set_color(0, 7);
  } else {
    con().set_color(7, 0);
  }
  con().locate(19, 22);
  con().print_text("  ", true);
  con().set_color(7, 0);
}

// The runway picture appears once, from 12,000 feet on (line 0 of the table is not shown:
// row 18 below the picture belongs to the lateral arrow).
void draw_runway_picture() {
  State& s = state();
  if (s.runway_picture_shown == 1 || s.runway_dist_ft > kRunwayInSightFt) return;
  s.runway_picture_shown = 1;
  for (int i = 1; i <= 3; ++i) {
    con().locate(14 + i, 50);
    con().print_text(s.runway_picture[i], true);
  }
}

// The arrow under the picture: one column per 16.7 feet of lateral offset, centre column 65.
void draw_lateral_arrow() {
  State& s = state();
  if (s.runway_picture_shown != 1) return;
  con().locate(kArrowRow, static_cast<int>(s.lateral_needle_col) + 1);
  con().print_text(" ", true);
  const float column =
      std::clamp(std::trunc(s.lateral_offset_ft * kFeetToColumns) + kArrowCentreCol, kArrowLeftCol,
                 kArrowRightCol);
  con().locate(kArrowRow, static_cast<int>(column) + 1);
  con().print_text(std::string(1, static_cast<char>(console::kArrowUp)), true);
  s.lateral_needle_col = column;
}

}  // namespace

void approach_step() {
  State& s = state();
  s.glide_path_deg = kGlidePathDeg;
  s.marker_lamp = 1;  // lit until a test below puts it out
  move_along_runway_frame();
  ils_deflections();
  // The cross-pointer tests the previous cycle's distance, so it is drawn before the new
  // distance is stored: the needles freeze from the cycle after the threshold is passed.
  draw_ils_pointers();
  draw_marker_lamp();
  s.prev_runway_dist_ft = s.runway_dist_ft;
  s.prev_lateral_offset_ft = s.lateral_offset_ft;
  draw_runway_picture();
  draw_lateral_arrow();
}

}  // namespace skyroute

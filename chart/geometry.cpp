#include "chart/geometry.h"

#include "skyroute/core/state.h"
#include "skyroute/core/stations.h"

namespace chart {

namespace {

// SKYROUTE's routines take the factor from its state. The chart sets it for the one call and
// puts back what was there, so that printing the chart never changes a flight in progress.
template <typename F>
auto with_program_factor(F f) {
  float& factor = skyroute::state().deg_per_rad;
  const float saved = factor;
  factor = kDegPerRad;
  const auto result = f();
  factor = saved;
  return result;
}

}  // namespace

skyroute::CourseDistance course_from_start(float lat_deg, float long_deg) {
  return with_program_factor([&] {
    return skyroute::rhumb_course_distance(skyroute::kStartLatDeg, skyroute::kStartLongDeg, lat_deg,
                                           long_deg);
  });
}

float meridional_parts(float lat_deg) {
  return with_program_factor([&] { return skyroute::meridional_parts(lat_deg); });
}

}  // namespace chart

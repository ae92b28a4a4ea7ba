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

skyroute::CourseDistance course_between(float from_lat_deg, float from_long_deg, float to_lat_deg,
                                        float to_long_deg) {
  return with_program_factor([&] {
    return skyroute::rhumb_course_distance(from_lat_deg, from_long_deg, to_lat_deg, to_long_deg);
  });
}

skyroute::RhumbPoint rhumb_destination_from(float lat_deg, float long_deg, float course_deg,
                                            float distance_nm) {
  return with_program_factor(
      [&] { return skyroute::rhumb_destination(lat_deg, long_deg, course_deg, distance_nm); });
}

float meridional_parts(float lat_deg) {
  return with_program_factor([&] { return skyroute::meridional_parts(lat_deg); });
}

}  // namespace chart

#include "skyroute/flight/rhumb.h"

#include <cmath>

#include "skyroute/core/state.h"

namespace skyroute {

namespace {

float radians(float degrees) {
  return degrees / state().deg_per_rad;
}

// Beyond this angle from north or south a course counts as due east or west: tan(a) and
// 1 / cos(a) of the Mercator formulas would grow without bound.
constexpr float kParallelSailingDeg = 89.5f;
constexpr float kParallelSailingTan = 114.59f;  // tan(89.5 degrees)

}  // namespace

VectorComponents vector_components(float direction_deg, float magnitude) {
  // The angle inside the quadrant keeps sin and cos of it non-negative; the signs come from
  // the quadrant.
  const float theta = direction_deg;
  const float v = magnitude;
  if (theta <= 90.0f) {
    const float a = radians(90.0f - theta);
    return {v * std::cos(a), v * std::sin(a)};
  }
  if (theta <= 180.0f) {
    const float a = radians(theta - 90.0f);
    return {v * std::cos(a), -(v * std::sin(a))};
  }
  if (theta <= 270.0f) {
    const float a = radians(270.0f - theta);
    return {-(v * std::cos(a)), -(v * std::sin(a))};
  }
  const float a = radians(theta - 270.0f);
  return {-(v * std::cos(a)), v * std::sin(a)};
}

VectorDirection vector_direction(float east, float north) {
  const float length = std::sqrt(east * east + north * north);
  // No division when the east component is 0: the vector is then due north or due south (or
  // zero, which counts as south).
  const float a = east == 0.0f ? 90.0f : std::atan(std::fabs(north / east)) * state().deg_per_rad;
  float direction = 0;
  if (east > 0.0f) {
    direction = north <= 0.0f ? 90.0f + a : 90.0f - a;
  } else {
    direction = north <= 0.0f ? 270.0f - a : 270.0f + a;
  }
  // 57.2958 is a little more than the true degrees per radian, so a nearly northward vector
  // can give an angle a just above 90 (or exactly 90 east of north). Folding keeps the result
  // in (0, 360], where a course near north still sails north and not due west.
  if (direction <= 0.0f) {
    direction += 360.0f;
  } else if (direction > 360.0f) {
    direction -= 360.0f;
  }
  return {direction, length};
}

float meridional_parts(float latitude_deg) {
  // Limits keep the tangent finite at the pole and the logarithm defined on the equator.
  float lat = latitude_deg;
  if (lat == 0.0f) {
    lat = 0.01666667f;
  } else if (lat > 89.98333f) {
    lat = 89.98333f;
  }
  const float s = std::sin(radians(lat));
  const float log10_tan = std::log(std::tan(radians(45.0f + lat / 2.0f))) / std::log(10.0f);
  return 7915.7045f * log10_tan - 23.268932f * s - 0.0525f * (s * s * s) -
         0.000213f * (s * s * s * s * s);
}

RhumbPoint rhumb_destination(float start_lat_deg, float start_long_deg, float course_deg,
                             float distance_nm) {
  const float c = course_deg;
  float a = 0;  // course angle from the meridian, 0..90 for courses in [0, 360]
  bool north = true;
  bool west = false;
  if (c == 0.0f) {
    a = 0.0f;
  } else if (c > 0.0f && c <= 90.0f) {
    a = c;
  } else if (c > 90.0f && c <= 180.0f) {
    a = 180.0f - c;
    north = false;
  } else if (c > 180.0f && c <= 270.0f) {
    a = c - 180.0f;
    north = false;
    west = true;
  } else {
    a = 360.0f - c;
    west = true;
  }

  float lat2 = start_lat_deg;
  float change_long_min = 0;
  if (a <= kParallelSailingDeg) {
    // Mercator sailing. The absolute value folds a crossing of the equator back north.
    const float change_lat = std::cos(radians(a)) * distance_nm / 60.0f;
    lat2 = north ? start_lat_deg + change_lat : std::fabs(start_lat_deg - change_lat);
    const float m = std::fabs(meridional_parts(start_lat_deg) - meridional_parts(lat2));
    change_long_min = std::tan(radians(a)) * m;
  } else {
    // Parallel sailing along the start latitude.
    change_long_min = distance_nm / std::cos(radians(start_lat_deg));
  }
  const float change_long = change_long_min / 60.0f;
  const float long2 = west ? start_long_deg + change_long : std::fabs(start_long_deg - change_long);

  RhumbPoint point;
  point.lat_deg = lat2;
  point.long_deg = long2;
  point.omega_lat_deg = std::trunc(lat2);
  point.omega_lat_min = (lat2 - point.omega_lat_deg) * 60.0f;
  point.omega_long_deg = std::trunc(long2);
  point.omega_long_min = (long2 - point.omega_long_deg) * 60.0f;
  return point;
}

CourseDistance rhumb_course_distance(float from_lat_deg, float from_long_deg, float to_lat_deg,
                                     float to_long_deg) {
  const float change_lat = std::fabs(to_lat_deg - from_lat_deg);
  const bool north = to_lat_deg >= from_lat_deg;
  const float change_long = std::fabs(to_long_deg - from_long_deg);
  const bool west = to_long_deg >= from_long_deg;
  const float m = std::fabs(meridional_parts(to_lat_deg) - meridional_parts(from_lat_deg));

  float a = 90.0f;
  float distance = 0;
  // A zero difference of meridional parts (same latitude) or a course within half a degree
  // of east or west takes the departure along the parallel instead of dividing.
  const float t = m != 0.0f ? change_long * 60.0f / m : 0.0f;
  if (m != 0.0f && t <= kParallelSailingTan) {
    a = std::atan(t) * state().deg_per_rad;
    distance = change_lat / std::cos(radians(a));
  } else {
    a = 90.0f;
    distance = std::cos(radians(from_lat_deg)) * change_long;
  }
  distance = distance * 60.0f;

  float course = 0;
  if (north) {
    course = west ? 360.0f - a : a;
  } else {
    course = west ? 180.0f + a : 180.0f - a;
  }
  return {course, distance};
}

}  // namespace skyroute

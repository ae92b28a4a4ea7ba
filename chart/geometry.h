#pragma once
// The chart's geometry, worked out with SKYROUTE's own routines and factor, so that its
// distances and courses are the ones the aircraft's instruments show.

#include "skyroute/flight/rhumb.h"

namespace chart {

// SKYROUTE's degrees per radian, as its start-up sets it.
inline constexpr float kDegPerRad = 57.2958f;

// Rhumb-line course and distance from SKYROUTE's start position to a point.
skyroute::CourseDistance course_from_start(float lat_deg, float long_deg);

// Rhumb-line course and distance between any two points.
skyroute::CourseDistance course_between(float from_lat_deg, float from_long_deg, float to_lat_deg,
                                        float to_long_deg);

// The point `distance_nm` from a point along the rhumb line of `course_deg`.
skyroute::RhumbPoint rhumb_destination_from(float lat_deg, float long_deg, float course_deg,
                                            float distance_nm);

// Meridional parts at a latitude, minutes of arc: the Mercator map's northing.
float meridional_parts(float lat_deg);

}  // namespace chart

#pragma once
// Plane vectors and Mercator sailing: the geometry of the OMEGA position advance and of the
// VOR receiver's radial and distance.
//
// Latitudes are decimal degrees north and longitudes decimal degrees west, both kept
// positive; distances are nautical miles; directions and courses are degrees clockwise from
// north. Every angle conversion uses state().deg_per_rad, so the start-up (or a test) must
// have set it before any of these is called.

namespace skyroute {

struct VectorComponents {
  float east = 0;
  float north = 0;
};

struct VectorDirection {
  float direction_deg = 0;  // (0, 360]: due north is 360; the zero vector gives 180
  float length = 0;
};

// A point reached by a rhumb line, with the four values the OMEGA readout shows for it.
struct RhumbPoint {
  float lat_deg = 0;
  float long_deg = 0;
  float omega_lat_deg = 0;   // whole degrees of latitude, truncated
  float omega_lat_min = 0;   // minutes of latitude
  float omega_long_deg = 0;  // whole degrees of longitude, truncated
  float omega_long_min = 0;  // minutes of longitude
};

struct CourseDistance {
  float course_deg = 0;  // (0, 360]: due north is 360; two equal points give 270
  float distance_nm = 0;
};

// (east, north) of a vector of `magnitude` pointing toward `direction_deg`.
VectorComponents vector_components(float direction_deg, float magnitude);

// Direction and length of the vector (east, north).
VectorDirection vector_direction(float east, float north);

// Meridional parts of the Clarke 1866 spheroid at `latitude_deg`, in minutes of arc.
float meridional_parts(float latitude_deg);

// The point reached from the start along the rhumb line of `course_deg` after `distance_nm`.
RhumbPoint rhumb_destination(float start_lat_deg, float start_long_deg, float course_deg,
                             float distance_nm);

// Rhumb-line course and distance from point 1 to point 2.
CourseDistance rhumb_course_distance(float from_lat_deg, float from_long_deg, float to_lat_deg,
                                     float to_long_deg);

}  // namespace skyroute

#pragma once
// The VOR receiver with its DME, and the approach gate that hands the flight over to the
// final approach.

namespace skyroute {

// One cruise cycle of the receiver, after the navigation step has moved the aircraft: finds
// the tuned station, sets the TO/FROM flag, the course-deviation needle and the DME reading,
// takes over the present radial on request (key A), runs the approach gate and its MARKER
// lamp, and captures the approach.
//
// Reads:  vor_freq_set_mhz, vor_radial_deg, radial_sync_request, the station table
//         (vor_freq_mhz, vor_lat_deg, vor_long_deg, ils_radial_deg, runway_heading_deg),
//         dr_lat_deg, dr_long_deg, altitude_ft, heading_deg, rudder_pos, ils_captured,
//         deg_per_rad.
// Writes: tuned_ils_radial_deg, tuned_runway_heading_deg, vor_radial_deg (on request),
//         radial_sync_request, marker_lamp, ils_captured, vor_flag, course_dev_deg,
//         saved_radial_deg, cdi_col, dme_nm, approach_mode (set once, at the capture).
// Draws:  the MARKER lamp, row 19, columns 22-23 (not while no station is received).
void vor_step();

}  // namespace skyroute

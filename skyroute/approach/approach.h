#pragma once

namespace skyroute {

// One final-approach cycle in the runway frame of runway.h (distance to the aim point beyond
// the threshold, positive before it; lateral offset positive to the right). Moves the aircraft
// along and across the runway axis, sets the ILS deflections and the marker beacons, redraws
// the cross-pointer, the MARKER lamp and, from 12,000 feet on, the runway picture and the
// lateral arrow under it. On the runway it holds the heading on the runway heading.
// Reads crosswind_kt, dt_s, on_ground, tuned_runway_heading_deg, airspeed_kt, altitude_ft,
// deg_per_rad, runway_picture, runway_picture_shown, lateral_needle_col.
// Writes glide_path_deg, marker_lamp, drift_ft, heading_deg and rudder_pos (on the ground),
// step_ft, runway_dist_ft, lateral_offset_ft, elevation_deg, azimuth_deg, gs_needle,
// loc_needle, prev_runway_dist_ft, prev_lateral_offset_ft, runway_picture_shown,
// lateral_needle_col (and, through draw_ils_pointers, loc_needle_prev and gs_needle_prev).
void approach_step();

}  // namespace skyroute

#pragma once

#include <string_view>

#include "skyroute/approach/ending.h"

namespace skyroute {

// The end of every flight: prints the screen of end_cause and ends the program with
// con().end_program(). It returns to its caller only so that the cycle can stop; the caller
// must draw nothing after it.
// Reads end_cause, altitude_ft, pitch_deg, airspeed_kt, wheels_pos, flare_altitude_ft,
// touchdown_dist_ft, touchdown_lateral_ft, runway_dist_ft, lateral_offset_ft.
// Writes short_highlight, lateral_highlight, distance_text, side_text, report_distance_ft,
// report_lateral_ft, and (every cause but the successful flight) rounds flare_altitude_ft,
// pitch_deg and airspeed_kt down to whole numbers.
void debrief();

// The flight's ending as the debrief tells it: end_cause, and for a flare begun a little too
// high the wheels (down, it is a minor crash).
// Reads end_cause, wheels_pos.
Ending ending();

// The first line of the debrief's screen for `ending`, "" for one of DEPART's.
std::string_view debrief_heading(Ending ending);

// The position block of the debrief under `title`: the touchdown distance from the threshold
// and the offset from the centreline as prepared by the debrief, then the runway size.
// Reads report_distance_ft, distance_text, short_highlight, report_lateral_ft, side_text,
// lateral_highlight.
void landing_position_report(std::string_view title);

// Blanks rows 10 to 24, columns 1 to 79, in the colour pair in force (column 80 is left as it
// was). Used by the cruise crash screen, which keeps the panel above row 10.
void clear_lower_screen();

}  // namespace skyroute

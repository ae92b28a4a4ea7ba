#pragma once
// The ILS cross-pointer: a vertical localizer needle and a horizontal glide-slope needle in the
// box at the lower left (rows 16-22, columns 2-16 inside the frame), crossing around a fixed
// "O" at row 19, column 9.

namespace skyroute {

// Reads loc_needle, gs_needle, loc_needle_prev, gs_needle_prev, prev_runway_dist_ft.
// Writes loc_needle_prev, gs_needle_prev. Erases the needles drawn last and draws the new
// ones in normal colours; from the threshold on it draws nothing.
void draw_ils_pointers();

}  // namespace skyroute

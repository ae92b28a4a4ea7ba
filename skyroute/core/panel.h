#pragma once
// The cockpit: the fixed panel (labels, scales, boxes) drawn once at start-up, and the
// readouts redrawn over it at the top of every cycle.

#include <cmath>

namespace skyroute {

// A screen position the state keeps as a number (a needle, the rudder marker) as a whole cell.
inline int whole(float value) {
  return static_cast<int>(std::lround(value));
}

// Reads panel_label, spaces. Writes loc_needle, gs_needle (0: centred) and, through
// draw_ils_pointers, loc_needle_prev, gs_needle_prev. Draws the whole fixed panel.
void draw_panel();

// Reads the aircraft, controls, OMEGA and VOR quantities, approach_mode, on_ground,
// stall_flag. Writes clock_text, stall_fg, stall_bg and the persistent field printer.
// Leaves the colour pair reverse: the key prompts that follow print in it.
void update_readouts();

}  // namespace skyroute

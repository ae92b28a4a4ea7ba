#pragma once
// The view ahead, screen rows 10 to 24: the horizon, the runway in perspective with its edge
// dots, the light rows running towards the viewer during the roll, the runway end, and the
// aircraft arrow on row 24. Everything is printed in the normal colours.

namespace depart {

// The horizon. On the ground: 80 "_" on row horizon_row + 1. Airborne: the lift-off sweep
// from row 10 down to row 23, then the aircraft symbol is removed.
// Reads airborne, horizon_row, prev_symbol_col.
void draw_horizon();

// Entry V of the takeoff cycle: the standing runway before the roll, then once per roll cycle
// the light row (stretches 1 to 3) or the runway end (stretch 4 on).
// Reads roll_started, runway_segment, lights_row, lights_col, lights_text, lights_width,
// depth_step, lights_prev_*. Writes lights_prev_* (light rows), lever_display_hidden (the
// first time the runway end comes into view).
void draw_runway_view();

// Works out where and what the next draw_runway_view() prints.
// Reads segment_dist_ft, runway_segment. Writes lights_row, depth_step, lights_col,
// lights_width, lights_text (the end bar only in stretch 4).
void compute_runway_view();

// The aircraft arrow on row 24: blanks the old place, draws character 24 at the new one.
// Reads symbol_col, prev_symbol_col. Writes prev_symbol_col.
void draw_aircraft_symbol();

// The last part of every roll step: the arrow column from the offset, and the stretch.
// Reads lateral_offset_ft, runway_dist_ft, runway_segment. Writes symbol_col,
// segment_dist_ft, runway_segment.
void update_view_position();

}  // namespace depart

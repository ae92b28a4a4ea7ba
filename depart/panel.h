#pragma once
// The takeoff panel: labels on rows 1 to 8 and the lever indicator at rows 11 to 14,
// columns 60 to 80, with the readouts, scales and markers rewritten every cycle.

namespace depart {

// Row 1 of the labels, then draw_lever_labels(). Called once by the start-up.
// Reads airborne (through draw_lever_labels).
void draw_takeoff_panel();

// The FLAPS / WHEELS / BRAKE labels; on the ground also rows 2 to 8 with their tick marks.
// Reads airborne.
void draw_lever_labels();

// Every readout, both scales, the lever markers (unless hidden) and, on the ground, the
// aircraft symbol, whether they changed or not.
// Reads fuel_lb, fuel_pct, heading_deg, airspeed_kt, vertical_speed_fpm, altitude_ft,
// vhf_readout, throttle_pos, pitch_marker, pitch_deg, flaps_pos, wheels_pos, brake_pos,
// lever_display_hidden, airborne. Writes field (and prev_symbol_col through the symbol).
void update_takeoff_readouts();

}  // namespace depart

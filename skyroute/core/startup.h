#pragma once
// The start-up of SKYROUTE, the same whether DEPART handed over or the program was started on
// its own: screen and keyboard, the weather of this flight, the built-in tables, the initial
// aircraft state, the first clock reading and the panel.

namespace skyroute {

// The fuel on board at the start, pounds: what DEPART's climb-out leaves, as SKYROUTE takes it
// over.
inline constexpr float kStartFuelLb = 195480;

// Runs the whole start-up, ending with the panel drawn. Resets the state first, so every
// quantity not given a start value is 0 or empty.
void start_up();

// Seeds the generator from the seconds of the clock and draws the crosswind and the winds
// aloft (23 draws, always in the same order). Writes crosswind_kt, wind_dir_deg,
// wind_speed_kt.
void draw_weather();

// Fills the station table, the panel labels, the blank texts and the runway picture.
void build_tables();

// Gives the aircraft, controls, receivers, approach display and mode flags their start
// values.
void set_initial_state();

}  // namespace skyroute

#pragma once
// The main cycle: readouts, one key, the time step with the flight model, then the cruise or
// final-approach steps and the end-of-flight tests, until the debrief ends the program.

namespace skyroute {

// Runs cycles until the program has ended. Every cycle begins with the console's pacing wait.
void main_cycle();

// One cycle: update_readouts, read_key, apply_key (for a key), time_step.
void cycle_once();

// Reads the clock and advances everything by the whole seconds since the last time step
// (dt_s; a step across midnight counts one day more). Burns fuel, runs the flight model, then
// navigation_step and vor_step in the cruise (altitude 0 there ends the flight with
// end_cause 1) or approach_step on final approach, and last end_of_flight_tests.
// Reads throttle_pos, approach_mode, altitude_ft. Writes clock_text, clock_s,
// last_cycle_clock_s, dt_s, fuel_lb, fuel_pct, end_cause; the steps it calls write the rest.
void time_step();

}  // namespace skyroute

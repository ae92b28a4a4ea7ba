/*
 * Holds the single State and the bound console as file-level globals reached through state() and
 * con(). con() asserts that bind_console ran first.
 */
#include "depart/state.h"

#include <cassert>

namespace depart {

namespace {
State the_state;
console::Console* the_console = nullptr;
}  // namespace

State& state() {
  return the_state;
}

console::Console& con() {
  assert(the_console != nullptr && "no console bound");
  return *the_console;
}

void bind_console(console::Console& console) {
  the_console = &console;
}

void reset_state() {
  // Assigning a default State clears every field, the field printer included.
  the_state = State{};
}

void set_initial_values() {
  State& s = the_state;
  s.drift_direction = -1;
  s.fuel_lb = kStartFuelLb;
  s.fuel_pct = 0;  // stays 0 until the first fuel burn
  s.heading_deg = 75;
  s.airspeed_kt = 0;
  s.vertical_speed_fpm = 0;
  s.altitude_ft = 0;
  s.vhf_readout = 77;
  s.throttle_pos = kThrottleIdle;
  s.pitch_deg = 0;
  // Level pitch, marker on row 3 of the pitch scale's rows 2 to 4.
  s.pitch_marker = 2;
  s.flaps_pos = kUp;
  s.wheels_pos = kDown;
  s.brake_pos = kUp;
  s.symbol_col = 40;
  s.prev_symbol_col = 40;
  s.horizon_row = 9;
  s.failure_kind = 0;
}

}  // namespace depart

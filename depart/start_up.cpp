/*
 * Prepares the console, then resets the state, seeds the random numbers and sets the start values,
 * shows the clearance screens, sets the clock to 07:59:00 and draws the first panel and horizon.
 * The order matters. reset_state must come before set_initial_values, or the start values would be
 * wiped. The first clock reading is taken only after the clock is set, so the first cycle's
 * elapsed time counts from 07:59:00.
 */
#include "depart/start_up.h"

#include <string>

#include "console/clock.h"
#include "console/routines.h"
#include "depart/draw.h"
#include "depart/panel.h"
#include "depart/runway_view.h"
#include "depart/state.h"

namespace depart {

namespace {

// The seconds of the clock pick one of 60 seeds: 0, 10, ..., 590.
void seed_from_clock() {
  const std::string clock = con().read_clock();
  // Characters 6 and 7 are the seconds digits of "HH:MM:SS": 08:14:37 gives 37 and seed 370.
  const int seconds = (clock[6] - '0') * 10 + (clock[7] - '0');
  con().seed_random(10 * seconds);
}

void take_first_clock_reading() {
  State& s = state();
  s.clock_text = con().read_clock();
  s.clock_s = console::clock_to_seconds(s.clock_text);
  // Starting equal to clock_s, so the first cycle measures its time step from this reading.
  s.last_cycle_clock_s = s.clock_s;
}

}  // namespace

void show_briefing() {
  console::Console& c = con();
  print_at(9, 18, "ZEPHYR 312    CLEARED AS FILED", true);
  c.print_text("", true);
  c.print_text("", true);
  c.print_text("        SURFACE WINDS VARIABLE, GUSTING TO 15.", true);
  c.print_text("        MINIMUM CEILING CONDITIONS ARE IN EFFECT.", true);
  c.print_text("        SKY CONDITIONS AT 20,000 SCATTERED.", true);
  c.print_text("                       AT 30,000 BROKEN.", true);
  c.print_text("", true);
  c.print_text("", true);
  c.print_text("UPON TAKEOFF, MAINTAIN HEADING 075 TO 3000, THEN PROCEED AS FILED.", true);
  c.print_text("", true);
  c.print_text("", true);
  c.print_text("                STAND BY FOR TAKEOFF CLEARANCE", true);
  console::delay_loop(c, 7000);

  c.clear_screen();
  print_at(11, 18, "ZEPHYR 312", true);
  c.print_text("", true);
  c.print_text("", true);
  c.print_text("YOU ARE CLEARED FOR TAKEOFF AT 0800 HOURS", true);
  console::delay_loop(c, 3000);
}

void start_up() {
  console::Console& c = con();
  c.function_key_line_off();
  c.keyboard_locks_on();
  c.clear_screen();
  reset_state();
  seed_from_clock();
  set_initial_values();  // with the heading disturbances towards lower headings

  show_briefing();
  // The takeoff always begins one minute before the cleared time, whatever the time of day.
  c.clear_screen();
  // The screen is cleared both before and after the clock is set.
  c.set_clock("07:59:00");
  c.clear_screen();

  take_first_clock_reading();
  // airborne is still false after the reset, so the ground label rows and ticks are drawn too.
  draw_takeoff_panel();
  // Draws the ground horizon on row horizon_row + 1, that is row 10, from the start value 9.
  draw_horizon();
}

}  // namespace depart

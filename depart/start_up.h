#pragma once
// DEPART's start-up: keyboard and screen, the random seed, the start values, the two
// clearance screens with their pauses, the clock set to 07:59:00, the panel and the horizon.

namespace depart {

// Runs once per start of the program; the takeoff cycle follows at its entry V.
// Writes the whole state (reset and start values), clock_text, clock_s, last_cycle_clock_s.
void start_up();

// The two clearance screens, each followed by its pause (7,000 and 3,000 passes of the
// delay loop). Reads and writes nothing of the state.
void show_briefing();

}  // namespace depart

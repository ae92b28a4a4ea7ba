#pragma once
// The climb-out after lift-off: the trim sequence (wheels up, flaps up, thrust reduced) must
// be under way before 1,200 feet; with all three done, the first cycle above 1,800 feet hands
// over to SKYROUTE.

#include <string_view>

namespace depart {

// The heading of the abort texts.
inline constexpr std::string_view kFlightAbortedHeading = "********** FLIGHT ABORTED **********";

// The wheels and flaps must be up below this height, feet, or the flight is aborted.
inline constexpr float kTrimLimitFt = 1200;
// With the trim done, the first cycle above this height hands over, feet.
inline constexpr float kHandOverFt = 1800;

// The rest of every cycle once airborne. Ends the program (abort texts, or the hand-over)
// or returns for the next cycle; the caller returns at once when the program has ended.
// The airspeed increments are per cycle, so they follow the pace of the cycle. The tests use
// the altitude of the previous cycle: the altitude moves last.
// Reads climb_out, wheels_pos, flaps_pos, throttle_pos, altitude_ft. Writes climb_out,
// lever_display_hidden, airspeed_kt (and fuel, vertical speed, altitude through the model).
void climb_out_step();

}  // namespace depart

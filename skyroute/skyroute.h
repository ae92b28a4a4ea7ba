#pragma once
// SKYROUTE, the cruise, approach and landing program.

#include "console/console.h"

namespace skyroute {

// Start-up and the main cycle, until the debrief ends the program.
void run(console::Console& console);

inline constexpr console::Program kProgram{
    "skyroute", run, "SKYROUTE: cruise, VOR/DME navigation, ILS approach, landing and debrief.",
    "  F / S      throttle forward (toward MAX) / back (toward IDLE)\n"
    "  Q          reverse thrust (on the runway only)\n"
    "  , / . / /  rudder left / right / centre\n"
    "  2 / 8      nose up / nose down (5 degrees, 1 with flaps down)\n"
    "  M          pitch to 0 in the cruise (the marker stays)\n"
    "  6          level in the cruise; flare (pitch +1) on final approach\n"
    "  L / W      flaps / wheels up or down\n"
    "  V / R      type the VOR frequency / the radial\n"
    "  A          set the radial to the present bearing from the station\n"
    "  G          go-around (on final approach, airborne)\n"};

}  // namespace skyroute

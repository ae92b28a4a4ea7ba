#pragma once
// SKYROUTE, the cruise, approach and landing program.

#include "console/app.h"

namespace skyroute {

// Start-up and the main cycle, until the debrief ends the program.
void run(console::Console& console);

inline constexpr console::Program kProgram{
    "skyroute", run, "SKYROUTE: cruise, VOR/DME navigation, ILS approach, landing and debrief.",
    "  (keys are listed once the cockpit is built)\n"};

}  // namespace skyroute

#pragma once
// DEPART, the takeoff program.

#include "console/app.h"

namespace depart {

// Start-up, briefing and the takeoff cycle, until the program ends or hands over.
void run(console::Console& console);

inline constexpr console::Program kProgram{
    "depart", run, "DEPART: briefing, takeoff roll, rotation and climb-out; hands over to SKYROUTE.",
    "  (keys are listed once the takeoff is built)\n"};

}  // namespace depart

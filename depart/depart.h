#pragma once
// DEPART, the takeoff program.

#include "console/console.h"

namespace depart {

// Start-up, briefing and the takeoff cycle, until the program ends or hands over.
void run(console::Console& console);

inline constexpr console::Program kProgram{
    "depart", run,
    "DEPART: briefing, takeoff roll, rotation and climb-out; hands over to SKYROUTE.",
    "  B          release the brake\n"
    "  F          full thrust (after the brake release)\n"
    "  , .        steer left / right (on the ground, above 50 knots)\n"
    "  8 2        nose down / nose up 10 degrees (on the ground, above 50 knots)\n"
    "  L          lower the flaps on the ground; raise them after the wheels are up\n"
    "  W          raise the wheels (climb-out)\n"
    "  S          reduce to climb thrust (climb-out, flaps up)\n"
    "  Rotate with 2 at 150 knots or more, flaps down; then W, L, S before 1,200\n"
    "  feet; above 1,800 feet SKYROUTE takes over.\n"};

}  // namespace depart

#pragma once
// What must hold after every cycle of each program, whatever the keys and typed lines were.
// Each check returns "" when all holds, else a description of the first broken rule.

#include <string>

namespace soak {

// SKYROUTE: fuel never below 0, altitude within 0..45,000 feet, heading within [0, 360), the
// rudder arrow at column 40 + 2 x rudder, and the controls within their ranges.
std::string skyroute_violation();

// DEPART: the levers on their positions, the pitch a multiple of 10 within -60..+60, the
// altitude never below 0, the aircraft symbol on the screen.
std::string depart_violation();

}  // namespace soak

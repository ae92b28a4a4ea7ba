#pragma once
// Rough pilots that take a share of the keys in the soak runs, so that random runs also reach
// the later phases (DEPART's climb-out and hand-over, SKYROUTE's touchdown and roll-out).
// They read the program's state and return the key to press now, or "" for none. They need
// not fly well: the random keys mixed in spoil many flights on purpose.

#include <string>

namespace soak {

// Brake, thrust, flaps, steering towards the centre line, rotation at 150 knots, then the
// trim sequence, begun the later the higher `temper` is (too late from about 0.8 on).
std::string depart_pilot(double temper);

// On final approach: wheels and flaps down (the wheels forgotten when `temper` is above 0.9),
// the nose on the glide slope, the flare at 20 to 140 feet by `temper`, reverse thrust on the
// ground. Nothing in the cruise.
std::string skyroute_pilot(double temper);

}  // namespace soak

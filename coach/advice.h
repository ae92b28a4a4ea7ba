#pragma once
// What the coach says on row 25: the next thing to do, in a few words, worked out from the
// program's own state at this moment. Each line names the key that does it.

#include <string>

#include "depart/state.h"
#include "skyroute/core/state.h"

namespace coach {

// A trim key (W, L or S) of DEPART that the program read and did not act on: it came too
// early (W before the climb-out, L before the wheels were up, S before the flaps were up).
// The coach remembers it until the key has done its work.
struct IgnoredKeys {
  bool wheels = false;  // W
  bool flaps = false;   // L, to raise them
  bool thrust = false;  // S
};

// DEPART: brake, thrust, flaps, steering, rotation, then the trim keys once each is accepted.
std::string depart_advice(const depart::State& state, const IgnoredKeys& ignored);

// SKYROUTE: tune an ILS station, select its radial, fly to its approach gate at the gate's
// height, turn onto the runway course while the lamp is lit; on final the wheels, the flaps,
// the glide path, the drift and the crab, the flare; on the runway reverse thrust.
std::string skyroute_advice(const skyroute::State& state);

}  // namespace coach

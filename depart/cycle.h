#pragma once
// The takeoff cycle: readouts, one key, the time step, then by phase the fuel burn (brake
// set), the roll with its tests and the runway view, or the climb-out.

namespace depart {

// The rotation: nose up to exactly this pitch at this airspeed or more lifts off.
inline constexpr float kRotationSpeedKt = 150;
inline constexpr float kLiftOffPitchDeg = 10;

// Where a pass of the cycle begins: at V the runway view is drawn first, at T the cycle
// proper begins with the pacing wait.
enum class Entry { kView, kTop };

// One pass from the given entry to the point where the next pass begins, which it returns.
// When the pass ends the program (a failure, the abort or the hand-over), nothing more is
// drawn and the returned entry does not matter.
Entry takeoff_cycle(Entry entry);

// Passes from entry V until the program ends or hands over.
void run_takeoff_cycle();

}  // namespace depart

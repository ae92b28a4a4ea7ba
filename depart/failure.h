#pragma once
// The end of a failed takeoff: rows 11 to 23 become a reverse-video message field with the
// cause, and the program ends.

#include <string_view>

namespace depart {

// The heading of the message field.
inline constexpr std::string_view kTakeoffFailedHeading = "*** TAKEOFF FAILED***";

// Shows the message for failure_kind (kTailStrike, or kOffRunway: off the side or past the end
// of the runway) and ends the program; the caller returns at once.
// Reads failure_kind, runway_dist_ft, flaps_lowered.
void show_takeoff_failure();

}  // namespace depart

#pragma once
// The help pages both programs show over their panel (F1 or ?): the keys, what to do in the
// present phase of the flight, and for SKYROUTE the stations. Plain text only; the program
// that shows a page decides its colours.

#include <array>
#include <string>
#include <vector>

namespace help {

inline constexpr int kPageRows = 25;
inline constexpr int kPageColumns = 80;

// One screen: row 1 first. Every row is plain ASCII of at most kPageColumns characters and
// is not padded with blanks. Row 25 says which keys turn the page and close the help.
using HelpPage = std::array<std::string, kPageRows>;

// DEPART: the keys, then the takeoff step by step with its speeds and heights.
std::vector<HelpPage> depart_help();

// SKYROUTE: the keys; then, in the cruise, VOR/DME navigation and the way to the approach
// gate, or on final approach, the ILS, the markers and the landing; then the stations.
std::vector<HelpPage> skyroute_help(bool final_approach);

}  // namespace help

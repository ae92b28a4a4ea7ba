#pragma once
// The three pictures of the landing report: the final approach seen from the side and from
// above, against the distance to the aim point, and the runway with where the aircraft
// touched down and stopped. Each is a list of lines of at most 80 columns.

#include <optional>
#include <string>
#include <vector>

#include "report/trace.h"

namespace report {

// The final approach as the pictures need it, taken from a replayed flight.
struct Approach {
  std::vector<const Sample*> path;  // the final approach's cycles, the capture first
  struct Point {
    double dist_ft;     // to the aim point, + before it
    double lateral_ft;  // off the centreline, + right
  };
  std::optional<Point> touchdown;  // the first ground contact, at height 0
  std::optional<Point> end;        // where the flight ended after rolling (no crash at touchdown)
  bool left_runway = false;        // the roll ended off the runway
};

// Nothing when the flight never captured an ILS.
std::optional<Approach> approach_of(const Flight& flight);

std::vector<std::string> vertical_profile(const Approach& approach, bool utf8);
std::vector<std::string> lateral_profile(const Approach& approach, bool utf8);
// Only for a flight that touched down.
std::vector<std::string> runway_plan(const Approach& approach, bool utf8);

}  // namespace report

#pragma once
// The three parts of the chart, each as lines of at most 80 cells without line ends.

#include <string>
#include <vector>

#include "chart/glyphs.h"

namespace chart {

// The stations sorted by frequency: position, ILS radial and runway course, and the distance
// and course from the start.
std::vector<std::string> station_table(const Glyphs& g);

// The region on a Mercator map, north up, with the stations, the ILS radials, the start, the
// latitude and longitude ticks, a scale and a legend.
std::vector<std::string> station_map(const Glyphs& g);

// Where to go: each ILS station's approach gate, its distance and course from the start, the
// height to cross it at and the runway course to turn onto there.
std::vector<std::string> gate_table(const Glyphs& g);

// How to fly to the approach gate and capture the final approach, with the receiver's own
// numbers, and the gate drawn to scale.
std::vector<std::string> approach_procedure(const Glyphs& g);

}  // namespace chart

#pragma once
// Where to go: the approach gate of each station with an instrument landing system, worked out
// from SKYROUTE's station table, its gate and its glide path. The chart prints these figures
// and the coach flies to them, so both say the same.

#include <vector>

#include "skyroute/core/stations.h"
#include "skyroute/flight/rhumb.h"

namespace chart {

struct ApproachGate {
  skyroute::Station station;
  float lat_deg = 0;          // the middle of the gate segment, degrees north
  float long_deg = 0;         // degrees west
  float from_station_nm = 0;  // along the ILS radial, the middle of the near and far limits
  float cross_height_ft = 0;  // the glide path's height where the final approach begins
};

// The gate of a station with an ILS (skyroute::has_ils).
ApproachGate approach_gate(const skyroute::Station& station);

// The gates of every ILS station, in the order of their frequencies.
std::vector<ApproachGate> approach_gates();

// The height to cross every gate at, feet: on the glide path at the distance where the final
// approach begins, so that the glide-slope needle starts centred. The gate itself takes any
// height up to its ceiling.
float gate_cross_height_ft();

}  // namespace chart

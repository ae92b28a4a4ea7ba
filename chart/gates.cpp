/*
 * Builds the gate table section: two heading lines, a ruled table with one row per gate from
 * approach_gates, a closing rule, and a wrapped note on the crossing height and the turn onto the
 * runway course. Each row's distance and course are measured from the start position with the
 * chart's rhumb-line routine. The table shares its rule and row drawing with the station table.
 */
#include <array>
#include <string>
#include <vector>

#include "chart/approach_gate.h"
#include "chart/geometry.h"
#include "chart/ruled_table.h"
#include "chart/sections.h"
#include "skyroute/flight/gate.h"
#include "text/layout.h"
#include "text/numbers.h"

namespace chart {

namespace {

// Widths count the blank on each side of a value; 11 cells fit a position such as 40°38.0'N with
// one blank either side.
constexpr std::array<Column, 7> kGateColumns{{{"MHz", 7},
                                              {"Gate lat", 11},
                                              {"Gate long", 11},
                                              {"Dist nm", 9},
                                              {"Course", 8},
                                              {"Cross at", 10},
                                              {"Runway", 8}}};

}  // namespace

std::vector<std::string> gate_table(const Glyphs& g) {
  const std::vector<ApproachGate> gates = approach_gates();
  std::vector<std::string> lines = {
      "Where to go: the approach gate of each ILS station",
      "Its middle, " + text::plain_number(gates.front().from_station_nm) +
          " nm out on the ILS radial; distance and course from the start"};
  for (auto& line : table_head(g, kGateColumns)) lines.push_back(std::move(line));
  for (const auto& gate : gates) {
    const auto from_start = course_from_start(gate.lat_deg, gate.long_deg);
    lines.push_back(row(
        g, kGateColumns,
        {text::fixed(gate.station.freq_mhz, 1), position(g, gate.lat_deg, 'N'),
         position(g, gate.long_deg, 'W'), text::pad_left(text::fixed(from_start.distance_nm, 1), 5),
         text::compass(from_start.course_deg), text::grouped_whole(gate.cross_height_ft) + " ft",
         text::compass(gate.station.runway_heading_deg)}));
  }
  // The bottom rule's upward tees meet the vertical bars of the rows above it.
  lines.push_back(rule(g, kGateColumns, g.bottom_left, g.tee_up, g.bottom_right));
  for (auto& line :
       text::wrap("Cross the gate at " + text::grouped_whole(gate_cross_height_ft()) +
                      " ft, on the glide path where the final approach begins (up to " +
                      text::grouped_whole(skyroute::kGateCeilingFt) +
                      " ft lights the lamp). Turn onto the runway course while the MARKER "
                      "lamp is lit: the approach is captured only then.",
                  kTextWidth, "", "")) {
    lines.push_back(line);
  }
  return lines;
}

}  // namespace chart

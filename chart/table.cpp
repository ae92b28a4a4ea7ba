/*
 * Builds the station table section. It copies the station table, sorts it by frequency and counts
 * the ILS stations for the heading. It then writes one ruled row per station: its position, its
 * ILS radial and runway course, and its rhumb-line distance and course from the start. A closing
 * rule and a two-line key follow.
 */
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "chart/geometry.h"
#include "chart/ruled_table.h"
#include "chart/sections.h"
#include "skyroute/core/stations.h"
#include "text/layout.h"
#include "text/numbers.h"

namespace chart {

namespace {

constexpr std::array<Column, 8> kStationColumns{{{"MHz", 7},
                                                 {"Latitude", 11},
                                                 {"Longitude", 11},
                                                 {"ILS", 5},
                                                 {"Radial", 8},
                                                 {"Runway", 8},
                                                 {"Dist nm", 9},
                                                 {"Course", 8}}};

}  // namespace

std::vector<std::string> station_table(const Glyphs& g) {
  // A copy, so sorting leaves skyroute::kStationTable in its own order for the map and the gates.
  std::vector<skyroute::Station> stations(std::begin(skyroute::kStationTable),
                                          std::end(skyroute::kStationTable));
  std::sort(stations.begin(), stations.end(),
            [](const auto& a, const auto& b) { return a.freq_mhz < b.freq_mhz; });
  // The count fills the heading's second figure, beside the station count.
  const auto ils_count = std::count_if(stations.begin(), stations.end(), skyroute::has_ils);

  std::vector<std::string> lines;
  lines.push_back("The " + std::to_string(stations.size()) + " VOR/DME stations, " +
                  std::to_string(ils_count) + " with an instrument landing system (ILS)");
  // The start is given in the same degree-and-minute form as the table's positions.
  lines.push_back("Distance and rhumb-line course from the start, " +
                  position(g, skyroute::kStartLatDeg, 'N') + " " +
                  position(g, skyroute::kStartLongDeg, 'W'));
  for (auto& line : table_head(g, kStationColumns)) lines.push_back(std::move(line));
  for (const auto& station : stations) {
    const auto from_start = course_from_start(station.lat_deg, station.long_deg);
    const bool ils = skyroute::has_ils(station);
    // Stations without an ILS show "no" and dashes for radial and runway, so every row still gives
    // eight texts, one per column.
    lines.push_back(row(g, kStationColumns,
                        {text::fixed(station.freq_mhz, 1), position(g, station.lat_deg, 'N'),
                         position(g, station.long_deg, 'W'), ils ? "yes" : "no",
                         ils ? text::compass(station.ils_radial_deg) : "-",
                         ils ? text::compass(station.runway_heading_deg) : "-",
                         text::pad_left(text::fixed(from_start.distance_nm, 1), 5),
                         text::compass(from_start.course_deg)}));
  }
  lines.push_back(rule(g, kStationColumns, g.bottom_left, g.tee_up, g.bottom_right));
  // The key is split over two fixed lines so each stays within the 80-cell limit.
  lines.push_back("Radial: the ILS capture radial, from the station. Runway: the final approach");
  lines.push_back("course. Tune a station with V and its frequency exactly as listed.");
  return lines;
}

}  // namespace chart

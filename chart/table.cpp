#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "chart/geometry.h"
#include "chart/sections.h"
#include "skyroute/core/stations.h"
#include "text/layout.h"
#include "text/numbers.h"

namespace chart {

namespace {

struct Column {
  const char* heading;
  int width;  // cells between the rules, the blanks either side included
};

constexpr std::array<Column, 8> kColumns{{{"MHz", 7},
                                          {"Latitude", 11},
                                          {"Longitude", 11},
                                          {"ILS", 5},
                                          {"Radial", 8},
                                          {"Runway", 8},
                                          {"Dist nm", 9},
                                          {"Course", 8}}};

// A rule across the table: the left end, the crossings and the right end.
std::string rule(const Glyphs& g, std::string_view left, std::string_view cross,
                 std::string_view right) {
  std::string line(left);
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    for (int k = 0; k < kColumns[i].width; ++k) line += g.horizontal;
    line += i + 1 < kColumns.size() ? cross : right;
  }
  return line;
}

std::string row(const Glyphs& g, const std::array<std::string, kColumns.size()>& texts) {
  std::string line(g.vertical);
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    line += text::centre(texts[i], kColumns[i].width);
    line += g.vertical;
  }
  return line;
}

// A latitude or longitude as the OMEGA readout shows it: "40°38.0'N".
std::string position(const Glyphs& g, float value_deg, char hemisphere) {
  return text::degrees_minutes(value_deg, g.degree) + "'" + hemisphere;
}

}  // namespace

std::vector<std::string> station_table(const Glyphs& g) {
  std::vector<skyroute::Station> stations(std::begin(skyroute::kStationTable),
                                          std::end(skyroute::kStationTable));
  std::sort(stations.begin(), stations.end(),
            [](const auto& a, const auto& b) { return a.freq_mhz < b.freq_mhz; });
  const auto ils_count = std::count_if(stations.begin(), stations.end(), skyroute::has_ils);

  std::vector<std::string> lines;
  lines.push_back("The " + std::to_string(stations.size()) + " VOR/DME stations, " +
                  std::to_string(ils_count) + " with an instrument landing system (ILS)");
  lines.push_back("Distance and rhumb-line course from the start, " +
                  position(g, skyroute::kStartLatDeg, 'N') + " " +
                  position(g, skyroute::kStartLongDeg, 'W'));
  std::array<std::string, kColumns.size()> headings;
  for (std::size_t i = 0; i < kColumns.size(); ++i) headings[i] = kColumns[i].heading;
  lines.push_back(rule(g, g.top_left, g.tee_down, g.top_right));
  lines.push_back(row(g, headings));
  lines.push_back(rule(g, g.tee_right, g.cross, g.tee_left));
  for (const auto& station : stations) {
    const auto from_start = course_from_start(station.lat_deg, station.long_deg);
    const bool ils = skyroute::has_ils(station);
    lines.push_back(row(g, {text::fixed(station.freq_mhz, 1), position(g, station.lat_deg, 'N'),
                            position(g, station.long_deg, 'W'), ils ? "yes" : "no",
                            ils ? text::compass(station.ils_radial_deg) : "-",
                            ils ? text::compass(station.runway_heading_deg) : "-",
                            text::pad_left(text::fixed(from_start.distance_nm, 1), 5),
                            text::compass(from_start.course_deg)}));
  }
  lines.push_back(rule(g, g.bottom_left, g.tee_up, g.bottom_right));
  lines.push_back("Radial: the ILS capture radial, from the station. Runway: the final approach");
  lines.push_back("course. Tune a station with V and its frequency exactly as listed.");
  return lines;
}

}  // namespace chart

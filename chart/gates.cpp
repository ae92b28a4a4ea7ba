#include <array>
#include <string>
#include <vector>

#include "chart/approach_gate.h"
#include "chart/geometry.h"
#include "chart/sections.h"
#include "skyroute/flight/gate.h"
#include "text/layout.h"
#include "text/numbers.h"

namespace chart {

namespace {

struct Column {
  const char* heading;
  int width;  // cells between the rules, the blanks either side included
};

constexpr std::array<Column, 7> kColumns{{{"MHz", 7},
                                          {"Gate lat", 11},
                                          {"Gate long", 11},
                                          {"Dist nm", 9},
                                          {"Course", 8},
                                          {"Cross at", 10},
                                          {"Runway", 8}}};
constexpr int kWidth = 79;  // of the text; one cell to spare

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

std::string position(const Glyphs& g, float value_deg, char hemisphere) {
  return text::degrees_minutes(value_deg, g.degree) + "'" + hemisphere;
}

}  // namespace

std::vector<std::string> gate_table(const Glyphs& g) {
  const std::vector<ApproachGate> gates = approach_gates();
  std::vector<std::string> lines = {
      "Where to go: the approach gate of each ILS station",
      "Its middle, " + text::plain_number(gates.front().from_station_nm) +
          " nm out on the ILS radial; distance and course from the start"};
  std::array<std::string, kColumns.size()> headings;
  for (std::size_t i = 0; i < kColumns.size(); ++i) headings[i] = kColumns[i].heading;
  lines.push_back(rule(g, g.top_left, g.tee_down, g.top_right));
  lines.push_back(row(g, headings));
  lines.push_back(rule(g, g.tee_right, g.cross, g.tee_left));
  for (const auto& gate : gates) {
    const auto from_start = course_from_start(gate.lat_deg, gate.long_deg);
    lines.push_back(row(
        g,
        {text::fixed(gate.station.freq_mhz, 1), position(g, gate.lat_deg, 'N'),
         position(g, gate.long_deg, 'W'), text::pad_left(text::fixed(from_start.distance_nm, 1), 5),
         text::compass(from_start.course_deg), text::grouped_whole(gate.cross_height_ft) + " ft",
         text::compass(gate.station.runway_heading_deg)}));
  }
  lines.push_back(rule(g, g.bottom_left, g.tee_up, g.bottom_right));
  for (auto& line :
       text::wrap("Cross the gate at " + text::grouped_whole(gate_cross_height_ft()) +
                      " ft, on the glide path where the final approach begins (up to " +
                      text::grouped_whole(skyroute::kGateCeilingFt) +
                      " ft lights the lamp). Turn onto the runway course while the MARKER "
                      "lamp is lit: the approach is captured only then.",
                  kWidth, "", "")) {
    lines.push_back(line);
  }
  return lines;
}

}  // namespace chart

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "chart/geometry.h"
#include "chart/sections.h"
#include "skyroute/core/stations.h"
#include "skyroute/flight/gate.h"
#include "text/grid.h"
#include "text/layout.h"
#include "text/numbers.h"

namespace chart {

namespace {

// The region, whole degrees, north and west.
constexpr int kNorthDeg = 47;
constexpr int kSouthDeg = 38;
constexpr int kWestDeg = 89;
constexpr int kEastDeg = 70;
// Cells inside the frame, west to east. With the frame and the latitude labels on the right
// a map line takes 80 cells.
constexpr int kInnerColumns = 74;
constexpr float kColumnsPerLongMin =
    static_cast<float>(kInnerColumns - 1) / ((kWestDeg - kEastDeg) * 60.0f);
// A cell is about twice as tall as it is wide: half as many rows as columns per minute of
// meridional parts keeps the Mercator map true in shape.
constexpr float kRowsPerMeridionalMin = kColumnsPerLongMin / 2.0f;
// Length of an ILS radial's line, and the latitude at which the scale holds.
constexpr float kRadialLineNm = 30.0f;
constexpr float kScaleLatDeg = 42.5f;
constexpr float kScaleBarNm = 100.0f;
constexpr int kLongLabelStepDeg = 5;

struct Place {
  float row = 0;
  float column = 0;
  int cell_row() const { return static_cast<int>(std::lround(row)); }
  int cell_column() const { return static_cast<int>(std::lround(column)); }
};

Place place(float lat_deg, float long_deg) {
  const float northing =
      meridional_parts(static_cast<float>(kNorthDeg)) - meridional_parts(lat_deg);
  return {northing * kRowsPerMeridionalMin, (kWestDeg - long_deg) * 60.0f * kColumnsPerLongMin};
}

// Nautical miles one column spans at a latitude (one minute of longitude is cos(lat) nm).
float nm_per_column(float lat_deg) {
  return std::cos(lat_deg / kDegPerRad) / kColumnsPerLongMin;
}

// The glyph of one step of a line on the screen, by the change of row and column.
std::string_view step_glyph(const Glyphs& g, int rows, int columns) {
  if (rows == 0) return g.line_across;
  if (columns == 0) return g.line_up;
  return (rows < 0) == (columns > 0) ? g.line_rising : g.line_falling;
}

// Draws the line from a station's cell out along its ILS radial: one cell a step along the
// axis the radial runs closer to, the other axis following the radial's slope.
void draw_radial(text::Grid& map, const Glyphs& g, const skyroute::Station& station) {
  const Place from = place(station.lat_deg, station.long_deg);
  const float nm_per_col = nm_per_column(station.lat_deg);
  const float a = station.ils_radial_deg / kDegPerRad;
  // Cells per nautical mile east and south; a row spans twice the miles of a column.
  const float east = std::sin(a) / nm_per_col;
  const float south = -std::cos(a) / (2.0f * nm_per_col);
  const bool across = std::fabs(east) >= std::fabs(south);
  const float major = across ? east : south;
  const float slope = (across ? south : east) / std::fabs(major);
  const int steps = std::max(2, static_cast<int>(std::lround(std::fabs(major) * kRadialLineNm)));
  int row = from.cell_row();
  int column = from.cell_column();
  for (int k = 1; k <= steps; ++k) {
    const int minor = static_cast<int>(std::lround(slope * static_cast<float>(k)));
    const int major_step = major > 0 ? k : -k;
    const int r = from.cell_row() + (across ? minor : major_step);
    const int c = from.cell_column() + (across ? major_step : minor);
    if (map.blank(r, c)) map.put(r, c, step_glyph(g, r - row, c - column));
    row = r;
    column = c;
  }
}

// The start's cell, or when a station's mark has it, the neighbouring cell that lies most
// nearly in the start's direction from that station.
std::pair<int, int> start_cell(const text::Grid& map) {
  const Place start = place(skyroute::kStartLatDeg, skyroute::kStartLongDeg);
  const int r = start.cell_row();
  const int c = start.cell_column();
  if (map.blank(r, c)) return {r, c};
  const skyroute::Station* owner = nullptr;
  for (const auto& station : skyroute::kStationTable) {
    const Place at = place(station.lat_deg, station.long_deg);
    if (at.cell_row() == r && at.cell_column() == c) owner = &station;
  }
  const Place from = owner ? place(owner->lat_deg, owner->long_deg)
                           : Place{static_cast<float>(r), static_cast<float>(c)};
  // Offsets as they look: a row is about two columns tall.
  const float down = 2.0f * (start.row - from.row);
  const float right = start.column - from.column;
  std::pair<int, int> best{r, c};
  float best_cos = -2.0f;
  for (int dr = -1; dr <= 1; ++dr) {
    for (int dc = -1; dc <= 1; ++dc) {
      if ((dr == 0 && dc == 0) || !map.blank(r + dr, c + dc)) continue;
      const float v_down = 2.0f * static_cast<float>(dr);
      const float v_right = static_cast<float>(dc);
      const float cos = (down * v_down + right * v_right) /
                        (std::hypot(down, right) * std::hypot(v_down, v_right) + 1e-6f);
      if (cos > best_cos) {
        best_cos = cos;
        best = {r + dr, c + dc};
      }
    }
  }
  return best;
}

// A label fits where its cells are blank and inside, and the cells just before and after it
// are blank, outside, or the station's own mark.
bool label_fits(const text::Grid& map, int row, int column, int width, int mark_row,
                int mark_column) {
  for (int c = column; c < column + width; ++c) {
    if (!map.blank(row, c)) return false;
  }
  for (const int c : {column - 1, column + width}) {
    if (map.inside(row, c) && !map.blank(row, c) && !(row == mark_row && c == mark_column)) {
      return false;
    }
  }
  return true;
}

struct Label {
  int row;
  int column;  // of the mark
  std::string text;
};

// Places of a label, best first: beside the mark on its own row, centred above or below,
// then beside it on the row above or below.
std::vector<std::pair<int, int>> label_places(const Label& label) {
  const int r = label.row;
  const int c = label.column;
  const int w = static_cast<int>(label.text.size());
  return {{r, c + 1},     {r, c - w},     {r - 1, c - w / 2}, {r + 1, c - w / 2},
          {r - 1, c + 1}, {r + 1, c + 1}, {r - 1, c - w},     {r + 1, c - w}};
}

// Tries every combination of places, keeping the one whose places are best in sum. Most
// labels have their first place free, so the search stays small.
class LabelSearch {
 public:
  LabelSearch(text::Grid& map, std::vector<Label> labels) : map_(map), labels_(std::move(labels)) {}

  // Writes the labels in the best places found; false when some label has no place.
  bool run() {
    std::vector<int> chosen(labels_.size(), -1);
    search(0, 0, chosen);
    if (best_.empty()) return false;
    for (std::size_t i = 0; i < labels_.size(); ++i) {
      const auto [row, column] = label_places(labels_[i])[best_[i]];
      map_.write(row, column, labels_[i].text);
    }
    return true;
  }

 private:
  void search(std::size_t index, int cost, std::vector<int>& chosen) {
    if (!best_.empty() && cost >= best_cost_) return;
    if (index == labels_.size()) {
      best_ = chosen;
      best_cost_ = cost;
      return;
    }
    const Label& label = labels_[index];
    const auto places = label_places(label);
    const int w = static_cast<int>(label.text.size());
    for (std::size_t p = 0; p < places.size(); ++p) {
      const auto [row, column] = places[p];
      if (!label_fits(map_, row, column, w, label.row, label.column)) continue;
      map_.write(row, column, label.text);
      chosen[index] = static_cast<int>(p);
      search(index + 1, cost + static_cast<int>(p), chosen);
      map_.write(row, column, std::string(label.text.size(), ' '));
    }
    chosen[index] = -1;
  }

  text::Grid& map_;
  std::vector<Label> labels_;
  std::vector<int> best_;
  int best_cost_ = 0;
};

std::string frame_line(const Glyphs& g, std::string_view left, std::string_view right) {
  std::string line(left);
  for (int i = 0; i < kInnerColumns; ++i) line += g.horizontal;
  return line + std::string(right);
}

}  // namespace

std::vector<std::string> station_map(const Glyphs& g) {
  const int rows = static_cast<int>(std::floor(place(kSouthDeg, kEastDeg).row)) + 1;
  text::Grid map(rows, kInnerColumns);

  // Marks first, then the radial lines and the start, then the labels around them all.
  std::vector<Label> labels;
  for (const auto& station : skyroute::kStationTable) {
    const Place at = place(station.lat_deg, station.long_deg);
    map.put(at.cell_row(), at.cell_column(), skyroute::has_ils(station) ? g.ils : g.vor);
    labels.push_back({at.cell_row(), at.cell_column(), text::fixed(station.freq_mhz, 1)});
  }
  for (const auto& station : skyroute::kStationTable) {
    if (skyroute::has_ils(station)) draw_radial(map, g, station);
  }
  const auto [start_row, start_column] = start_cell(map);
  map.put(start_row, start_column, g.start);
  if (!LabelSearch(map, labels).run()) {
    // Never with the stations as they are; a test would see the missing frequencies.
    for (const auto& label : labels) map.write(label.row, label.column + 1, label.text);
  }

  // The frame with a tick for every whole degree, the latitudes on the right.
  std::vector<std::string> lines;
  lines.push_back(frame_line(g, g.top_left, g.top_right));
  std::vector<std::string> right(rows, std::string(g.vertical));
  std::vector<std::string> lat_labels(rows);
  for (int lat = kSouthDeg; lat <= kNorthDeg; ++lat) {
    const int r = place(static_cast<float>(lat), kWestDeg).cell_row();
    if (r < 0 || r >= rows) continue;
    right[r] = g.tee_left;
    lat_labels[r] = " " + std::to_string(lat) + "N";
  }
  for (int r = 0; r < rows; ++r) {
    lines.push_back(std::string(g.vertical) + text::pad_right(map.line(r), kInnerColumns) +
                    right[r] + lat_labels[r]);
  }
  text::Grid bottom(2, kInnerColumns + 2);
  bottom.put(0, 0, g.bottom_left);
  for (int c = 1; c <= kInnerColumns; ++c) bottom.put(0, c, g.horizontal);
  bottom.put(0, kInnerColumns + 1, g.bottom_right);
  for (int lon = kEastDeg; lon <= kWestDeg; ++lon) {
    const int c = 1 + place(kNorthDeg, static_cast<float>(lon)).cell_column();
    bottom.put(0, c, g.tee_up);
    if (lon % kLongLabelStepDeg == 0 || lon == kWestDeg) {
      bottom.write(1, c - 1, std::to_string(lon) + "W");
    }
  }
  lines.push_back(bottom.line(0));
  lines.push_back(bottom.line(1));

  // The scale: the bar's ends stand as many columns apart as the distance takes at its
  // latitude.
  const int bar = static_cast<int>(std::lround(kScaleBarNm / nm_per_column(kScaleLatDeg)));
  std::string scale =
      "Scale near " + text::plain_number(kScaleLatDeg) + "N: " + std::string(g.tee_right);
  for (int i = 1; i < bar; ++i) scale += g.horizontal;
  scale += std::string(g.tee_left) + " " + text::plain_number(kScaleBarNm) +
           " nm (Mercator: north up, rhumb lines straight)";
  lines.push_back(scale);
  lines.push_back(std::string(g.vor) + " VOR/DME   " + std::string(g.ils) +
                  " with ILS: its line runs out along the capture radial");
  lines.push_back(std::string(g.start) + " start   The approach gate lies on the ILS line, " +
                  text::plain_number(skyroute::kGateNearNm) + " to " +
                  text::plain_number(skyroute::kGateFarNm) + " nm out.");
  return lines;
}

}  // namespace chart

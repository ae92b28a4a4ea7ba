/*
 * Builds the procedure section. It has three numbered steps whose figures come from SKYROUTE's
 * gate and receiver constants, a practice hint, a blank line, and a two-line drawing of the radial
 * with the gate segment marked. The drawing turns nautical miles into columns from a fixed station
 * column, so the gate's near and far limits fall where the constants put them. The mile figures
 * are written under the line.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chart/ruled_table.h"
#include "chart/sections.h"
#include "skyroute/flight/gate.h"
#include "text/grid.h"
#include "text/layout.h"
#include "text/numbers.h"

namespace chart {

namespace {

using skyroute::kCaptureHeadingDeg;
using skyroute::kGateCeilingFt;
using skyroute::kGateFarNm;
using skyroute::kGateHalfWidthDeg;
using skyroute::kGateNearNm;
using skyroute::kLatchedHalfWidthDeg;
using skyroute::kVorRangeNm;

// The drawing of the gate: columns per nautical mile, the station's column, and how far the
// line goes on past the gate.
constexpr float kDrawColumnsPerNm = 3.0f;
constexpr int kDrawStationColumn = 10;
constexpr float kDrawBeyondNm = 3.0f;

// The station sits in column 10 and each mile takes three columns: 4 nm lands in column 10 + 12 =
// 22.
int draw_column(float nm) {
  return kDrawStationColumn + static_cast<int>(std::lround(nm * kDrawColumnsPerNm));
}

// The station, the radial out to the gate and past it, and the distances under it.
std::vector<std::string> gate_drawing(const Glyphs& g) {
  const int near = draw_column(kGateNearNm);
  const int far = draw_column(kGateFarNm);
  const int end = draw_column(kGateFarNm + kDrawBeyondNm);
  // Two rows, the line and the figures beneath it, across the chart's full 80 cells.
  text::Grid drawing(2, 80);
  drawing.write(0, 2, "station");
  drawing.put(0, kDrawStationColumn, g.ils);
  // The line starts one cell past the station mark and runs through the end column, kDrawBeyondNm
  // past the far limit.
  for (int c = kDrawStationColumn + 1; c <= end; ++c) {
    // Cells from near to far, both ends included, show the gate glyph; the rest show the plain
    // line.
    drawing.put(0, c, c >= near && c <= far ? g.gate : g.horizontal);
  }
  drawing.write(0, end + 2, "along the ILS radial");
  // Distances under the drawing start at the station's own column, so "0" sits under the mark.
  drawing.write(1, kDrawStationColumn, "0");
  const std::string near_text = text::plain_number(kGateNearNm);
  const std::string far_text = text::plain_number(kGateFarNm);
  drawing.write(1, near, near_text);
  // Keeps the far label at least one blank clear of the near label when the limits draw close.
  // With near in column 22 and a one-cell near text, the far text starts no earlier than column
  // 24.
  drawing.write(1, std::max(far, near + static_cast<int>(near_text.size()) + 1), far_text + " nm");
  return {drawing.line(0), drawing.line(1)};
}

}  // namespace

std::vector<std::string> approach_procedure(const Glyphs& g) {
  const std::vector<std::string> steps = {
      "Tune the station: V, then its frequency. Within " + text::plain_number(kVorRangeNm) +
          " nm the receiver shows the flag (TO or FROM), the needle and the DME distance in "
          "nm; OUT means no station is received.",
      "Select the station's ILS radial: R and the radial, or A for the radial you are on "
      "now. Fly to the gate: " +
          text::plain_number(kGateNearNm) + " to " + text::plain_number(kGateFarNm) +
          " nm from the station, within " + text::quantity(kGateHalfWidthDeg, "degree") +
          " of the radial, at " + text::plain_number(kGateCeilingFt) +
          " ft or lower. The MARKER lamp lights there; while it is lit the radial may be off "
          "by up to " +
          text::quantity(kLatchedHalfWidthDeg, "degree") + ", so that you can turn.",
      "With the lamp lit, turn onto the runway course (within " +
          text::quantity(kCaptureHeadingDeg, "degree") +
          ") and centre the rudder (/): the final approach begins."};
  std::vector<std::string> lines = {"Flying to the approach gate"};
  // Steps wrap to the running-text width, so every line stays inside the chart's 80 cells.
  for (auto& line : text::numbered(steps, kTextWidth, "  ")) lines.push_back(line);
  lines.push_back("  To practise: skyroute --practice=MHZ starts 40 seconds before the gate.");
  lines.push_back("");
  for (auto& line : gate_drawing(g)) lines.push_back(line);
  return lines;
}

}  // namespace chart

#include "report/approach_plots.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "report/plot.h"
#include "skyroute/approach/runway.h"
#include "text/glyphs.h"
#include "text/grid.h"
#include "text/layout.h"
#include "text/numbers.h"

namespace report {

namespace {

constexpr int kLabelWidth = 8;    // the figures left of a plot, with a blank after them
constexpr int kPlotColumns = 64;  // 8 + 1 + 64 + a few for marks past the end: within 80
constexpr int kVerticalRows = 10;
constexpr int kLateralRows = 7;  // odd: the centre line has a row of its own
constexpr double kFeetPerNm = 6076.12;

struct Glyphs {
  std::string_view label_tick;  // a figured row of the y axis
  std::string_view axis;        // the y axis
  std::string_view origin;      // where the axes meet
  std::string_view corner;      // the x axis's left end when the y axis has no figure there
  std::string_view line;        // the x axis, the localizer's centre line, a scale bar
  std::string_view tick;        // a whole NM on the x axis
  std::string_view runway;      // the runway on the x axis and its edges on the plan
  std::string_view glide;       // the glide path
  std::string_view flown;       // how the flown line shows, for the legends
  std::string_view bar_left;    // a scale bar's ends
  std::string_view bar_right;
};

// The axes and lines from the box-drawing set, with the plots' own marks.
constexpr Glyphs plot_glyphs(const text::BoxGlyphs& box, std::string_view runway,
                             std::string_view glide, std::string_view flown,
                             std::string_view bar_left, std::string_view bar_right) {
  return {box.tee_left, box.vertical, box.cross, box.bottom_left, box.horizontal, box.tee_down,
          runway,       glide,        flown,     bar_left,        bar_right};
}

const Glyphs& glyphs(bool utf8) {
  static constexpr Glyphs kUnicode =
      plot_glyphs(text::kUtf8Box, "═", "·", "⣿", text::kUtf8Box.tee_right, text::kUtf8Box.tee_left);
  static constexpr Glyphs kAscii = plot_glyphs(text::kAsciiBox, "=", ".", "*", "|", "|");
  return utf8 ? kUnicode : kAscii;
}

std::string label(const std::string& figure) {
  return text::pad_left(figure, kLabelWidth - 1) + " ";
}

// The distances both profiles share: from the capture (or farther, when the aircraft was) on
// the left to the aim point (or past it, to the touchdown) on the right.
struct DistanceAxis {
  double left_ft, right_ft;
};

DistanceAxis distance_axis(const Approach& approach) {
  DistanceAxis axis{skyroute::kApproachEntryDistFt, 0};
  for (const Sample* sample : approach.path) {
    axis.left_ft = std::max(axis.left_ft, static_cast<double>(sample->runway_dist_ft));
    axis.right_ft = std::min(axis.right_ft, static_cast<double>(sample->runway_dist_ft));
  }
  if (approach.touchdown) axis.right_ft = std::min(axis.right_ft, approach.touchdown->dist_ft);
  return axis;
}

// The flown line: a segment between every two cycles, and on to the touchdown at height 0.
void draw_path(Canvas& canvas, const Approach& approach,
               const std::function<double(const Sample&)>& value, double touchdown_value) {
  const Sample* previous = nullptr;
  for (const Sample* sample : approach.path) {
    if (previous == nullptr) {
      canvas.dot(sample->runway_dist_ft, value(*sample));
    } else {
      canvas.segment(previous->runway_dist_ft, value(*previous), sample->runway_dist_ft,
                     value(*sample));
    }
    previous = sample;
  }
  if (approach.touchdown && previous != nullptr) {
    canvas.segment(previous->runway_dist_ft, value(*previous), approach.touchdown->dist_ft,
                   touchdown_value);
  }
}

// Under a profile: the x axis with a tick at every whole NM, and the NM figures.
std::vector<std::string> distance_scale(const Canvas& canvas, DistanceAxis axis,
                                        const std::string& axis_label, std::string_view axis_start,
                                        const Glyphs& g, bool runway) {
  text::Grid x_axis(1, kPlotColumns), figures(1, kPlotColumns + 4);
  for (int column = 0; column < kPlotColumns; ++column) x_axis.put(0, column, g.line);
  if (runway) {
    const int threshold = canvas.column_of(skyroute::kThresholdDistFt);
    for (int column = std::max(threshold, 0); column < kPlotColumns; ++column) {
      x_axis.put(0, column, g.runway);
    }
  }
  for (int nm = static_cast<int>(std::floor(axis.left_ft / kFeetPerNm));
       nm >= static_cast<int>(std::ceil(axis.right_ft / kFeetPerNm)); --nm) {
    const int column = canvas.column_of(nm * kFeetPerNm);
    if (column < 0) continue;
    x_axis.put(0, column, g.tick);
    const std::string figure = std::to_string(nm);
    figures.write(0, column - static_cast<int>(figure.size() - 1) / 2, figure);
  }
  return {label(axis_label) + std::string(axis_start) + x_axis.line(0),
          label("") + " " + figures.line(0)};
}

// A smallest "nice" bound (1, 2 or 5 times a power of ten) from `least` up.
double nice_bound(double value, double least) {
  for (double decade = 1; decade < 1e9; decade *= 10) {
    for (const double step : {1.0, 2.0, 5.0}) {
      if (step * decade >= least && step * decade >= value) return step * decade;
    }
  }
  return value;
}

}  // namespace

std::optional<Approach> approach_of(const Flight& flight) {
  Approach approach;
  for (const Sample& sample : flight.samples) {
    if (sample.program == "skyroute" && sample.phase == Phase::kFinalApproach) {
      approach.path.push_back(&sample);
    }
  }
  if (approach.path.empty()) return std::nullopt;
  if (flight.landing) {
    const Landing& landing = *flight.landing;
    approach.touchdown = Approach::Point{landing.touchdown_dist_ft + skyroute::kThresholdDistFt,
                                         landing.touchdown_lateral_ft};
    if (skyroute::ended_rolling(landing.end_cause)) {
      approach.end = Approach::Point{landing.rest_dist_ft, landing.rest_lateral_ft};
      approach.left_runway = landing.end_cause == skyroute::Ending::kRolledOff;
    }
  }
  return approach;
}

std::vector<std::string> vertical_profile(const Approach& approach, bool utf8) {
  const Glyphs& g = glyphs(utf8);
  const DistanceAxis axis = distance_axis(approach);
  double top_ft = 2000;
  for (const Sample* sample : approach.path) {
    top_ft = std::max(top_ft, std::ceil(sample->altitude_ft / 500.0) * 500.0);
  }
  Canvas canvas(kPlotColumns, kVerticalRows, axis.left_ft, axis.right_ft, 0, top_ft, utf8);
  // The glide path centres the glide-slope needle: a height of distance x tan(angle).
  const double slope = std::tan(skyroute::kGlidePathDeg * std::numbers::pi / 180.0);
  for (int column = 0; column < kPlotColumns; ++column) {
    const double x = axis.left_ft + (column + 0.5) * (axis.right_ft - axis.left_ft) / kPlotColumns;
    if (x >= 0) canvas.guide(x, x * slope, g.glide);
  }
  draw_path(
      canvas, approach, [](const Sample& s) { return s.altitude_ft; }, 0);

  std::vector<std::string> lines{
      "VERTICAL PROFILE: height (ft) against distance to the aim point (NM)"};
  const auto rows = canvas.lines();
  for (int row = 0; row < kVerticalRows; ++row) {
    const bool figured = row % 2 == 0;
    lines.push_back(
        label(figured ? text::grouped_whole(top_ft - row * top_ft / kVerticalRows) : "") +
        std::string(figured ? g.label_tick : g.axis) + rows[static_cast<std::size_t>(row)]);
  }
  for (auto& line : distance_scale(canvas, axis, "0", g.origin, g, true)) lines.push_back(line);

  // The marker beacons where they light the lamp, and the threshold.
  text::Grid marks(1, kPlotColumns + 4);
  const auto zone = [&](double near_ft, double far_ft, const std::string& name) {
    if (far_ft < axis.right_ft || near_ft > axis.left_ft) return;
    // A zone the plot begins or ends in shows as far as the plot goes.
    const int from = canvas.column_of(std::min(far_ft, axis.left_ft));
    const int to = canvas.column_of(std::max(near_ft, axis.right_ft));
    if (to - from >= 3) {
      marks.put(0, from, "[");
      marks.put(0, to, "]");
      for (int column = from + 1; column < to; ++column) marks.put(0, column, g.line);
    }
    marks.write(0, (from + to) / 2, name);
  };
  zone(skyroute::kOuterMarkerNearFt, skyroute::kOuterMarkerFarFt, "OM");
  zone(skyroute::kMiddleMarkerNearFt, skyroute::kMiddleMarkerFarFt, "MM");
  if (const int threshold = canvas.column_of(skyroute::kThresholdDistFt); threshold >= 0) {
    marks.write(0, threshold, "THR");
  }
  lines.push_back(label("") + " " + marks.line(0));
  lines.push_back("  " + std::string(g.flown) + " flown   " + std::string(g.glide) +
                  " glide path " + text::fixed(skyroute::kGlidePathDeg, 1) + (utf8 ? "°" : " deg") +
                  "   " + std::string(g.runway) + " runway, THR its threshold   OM MM markers");
  return lines;
}

std::vector<std::string> lateral_profile(const Approach& approach, bool utf8) {
  const Glyphs& g = glyphs(utf8);
  const DistanceAxis axis = distance_axis(approach);
  double widest_ft = 0;
  for (const Sample* sample : approach.path) {
    widest_ft = std::max(widest_ft, std::fabs(static_cast<double>(sample->lateral_offset_ft)));
  }
  const double bound_ft = nice_bound(widest_ft, 100);
  // Seen from above with the aircraft flying to the right: its left is up, its right down.
  Canvas canvas(kPlotColumns, kLateralRows, axis.left_ft, axis.right_ft, bound_ft, -bound_ft, utf8);
  for (int column = 0; column < kPlotColumns; ++column) {
    canvas.guide(axis.left_ft + (column + 0.5) * (axis.right_ft - axis.left_ft) / kPlotColumns, 0,
                 g.line);
  }
  draw_path(
      canvas, approach, [](const Sample& s) { return s.lateral_offset_ft; },
      approach.touchdown ? approach.touchdown->lateral_ft : 0);

  std::vector<std::string> lines{
      "LATERAL PROFILE: offset from the centre line (ft) against the same distance"};
  const auto rows = canvas.lines();
  const std::string bound = text::grouped_whole(bound_ft);
  for (int row = 0; row < kLateralRows; ++row) {
    const std::string figure = row == 0                  ? bound + " L"
                               : row == kLateralRows / 2 ? "0"
                               : row == kLateralRows - 1 ? bound + " R"
                                                         : "";
    lines.push_back(label(figure) + std::string(figure.empty() ? g.axis : g.label_tick) +
                    rows[static_cast<std::size_t>(row)]);
  }
  for (auto& line : distance_scale(canvas, axis, "", g.corner, g, false)) lines.push_back(line);
  lines.push_back("  " + std::string(g.flown) + " flown   " + std::string(g.line) +
                  " the localizer's centre line");
  return lines;
}

std::vector<std::string> runway_plan(const Approach& approach, bool utf8) {
  const Glyphs& g = glyphs(utf8);
  if (!approach.touchdown) return {};
  const Approach::Point touchdown = *approach.touchdown;
  // Along: the runway, the touchdown and the end, two columns to spare at either side.
  double near_ft = std::max<double>(skyroute::kThresholdDistFt, touchdown.dist_ft);
  double far_ft = std::min<double>(skyroute::kFarEndDistFt, touchdown.dist_ft);
  double widest_ft =
      std::max<double>(skyroute::kRunwayHalfWidthFt, std::fabs(touchdown.lateral_ft));
  if (approach.end) {
    near_ft = std::max(near_ft, approach.end->dist_ft);
    far_ft = std::min(far_ft, approach.end->dist_ft);
    widest_ft = std::max(widest_ft, std::fabs(approach.end->lateral_ft));
  }
  double along_ft = 150;  // a column
  for (const double scale : {150.0, 200.0, 250.0, 300.0, 400.0, 500.0}) {
    along_ft = scale;
    if ((near_ft - far_ft) / scale <= kPlotColumns - 4) break;
  }
  if ((near_ft - far_ft) / along_ft > kPlotColumns - 4) {
    along_ft = nice_bound((near_ft - far_ft) / (kPlotColumns - 4), 1000);
  }
  const double left_ft = near_ft + 2 * along_ft;
  const auto column = [&](double dist_ft) {
    return static_cast<int>(std::lround((left_ft - dist_ft) / along_ft));
  };
  // Across: a row every 50 feet while the plan stays within eleven rows.
  double across_ft = 50;
  while (std::lround(widest_ft / across_ft) > 5) across_ft = nice_bound(across_ft + 1, 100);
  const auto row = [&](double lateral_ft) {
    return static_cast<int>(std::lround(lateral_ft / across_ft));
  };
  const int edge = row(skyroute::kRunwayHalfWidthFt);
  int half = edge;
  half = std::max(half, std::abs(row(touchdown.lateral_ft)));
  if (approach.end) half = std::max(half, std::abs(row(approach.end->lateral_ft)));

  const int threshold = column(skyroute::kThresholdDistFt),
            far_end = column(skyroute::kFarEndDistFt);
  std::vector<std::string> lines{"RUNWAY PLAN (" + text::grouped_whole(skyroute::kRunwayLengthFt) +
                                 " x " + text::grouped_whole(skyroute::kRunwayWidthFt) +
                                 " ft): a column is " + text::grouped_whole(along_ft) +
                                 " ft along, a row " + text::grouped_whole(across_ft) +
                                 " ft across"};
  text::Grid ends(1, kPlotColumns + 4);
  ends.write(0, threshold, "THR");
  ends.write(0, far_end - 2, "END");
  lines.push_back(label("") + " " + ends.line(0));
  for (int k = -half; k <= half; ++k) {
    text::Grid cells(1, kPlotColumns + 4);
    for (int c = threshold; c <= far_end; ++c) {
      if (std::abs(k) == edge) {
        cells.put(0, c, g.runway);
      } else if (c == threshold || c == far_end) {
        cells.put(0, c, g.axis);
      } else if (k == 0 && (c - threshold) % 2 == 1) {
        cells.put(0, c, g.line);
      }
    }
    if (approach.end && row(approach.end->lateral_ft) == k) {
      cells.put(0, column(approach.end->dist_ft), approach.left_runway ? "E" : "S");
    }
    if (row(touchdown.lateral_ft) == k) cells.put(0, column(touchdown.dist_ft), "T");
    const std::string side = k < 0 ? " L" : " R";
    const std::string figure = k == 0 ? "0"
                               : (std::abs(k) == edge || std::abs(k) == half)
                                   ? text::grouped_whole(std::abs(k) * across_ft) + side
                                   : "";
    lines.push_back(label(figure) + " " + cells.line(0));
  }
  // A scale bar of a round length of runway.
  double bar_ft = 500;
  while (bar_ft / along_ft < 3) bar_ft = nice_bound(bar_ft + 1, 500);
  const int bar_columns = static_cast<int>(std::lround(bar_ft / along_ft));
  text::Grid bar(1, kPlotColumns);
  bar.put(0, 0, g.bar_left);
  for (int c = 1; c < bar_columns; ++c) bar.put(0, c, g.line);
  bar.put(0, bar_columns, g.bar_right);
  lines.push_back(label("") + " " + bar.line(0) + " " + text::grouped_whole(bar_ft) + " ft");
  return lines;
}

}  // namespace report

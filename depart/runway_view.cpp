#include "depart/runway_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "console/cp437.h"
#include "depart/draw.h"
#include "depart/state.h"
#include "depart/tables.h"

namespace depart {

namespace {

constexpr float kSegmentFt = 2500;
constexpr int kRunwayEdgeRows = 13;  // rows 11 to 23 carry the standing runway's edge dots

int depth() {
  return static_cast<int>(state().depth_step);
}

void draw_standing_runway() {
  for (int j = 0; j < kRunwayEdgeRows; ++j) {
    // Edge dots at columns 30 - 2j and 52 + 2j; the runway is centred on column 41.
    const float half = static_cast<float>(10 + 2 * j);
    print_at(static_cast<float>(11 + j), static_cast<float>(30 - 2 * j), ".");
    con().print_text(spaces(static_cast<int>(half)), false);
    con().print_text(" ", false);
    con().print_text(spaces(static_cast<int>(half)), false);
    con().print_text(".", false);
  }
}

void erase_last_light_row() {
  const State& s = state();
  print_at(s.lights_prev_row + 1, s.lights_prev_col + 1,
           spaces(static_cast<int>(s.lights_prev_width)));
}

void draw_light_row() {
  State& s = state();
  erase_last_light_row();
  print_at(s.lights_row + 1, s.lights_col + 1, s.lights_text);
  s.lights_prev_row = s.lights_row;
  s.lights_prev_col = s.lights_col;
  s.lights_prev_width = s.lights_width;
}

void draw_runway_end() {
  State& s = state();
  if (!s.lever_display_hidden) {
    s.lever_display_hidden = true;
    for (int row = 11; row <= 14; ++row) print_at(static_cast<float>(row), 60, spaces(21), true);
  }
  // The last light row is no longer remembered anew, so the same place is blanked each cycle.
  erase_last_light_row();
  // Everything above the end bar within its width is ground beyond the runway end.
  const int k = depth();
  for (int row = 11; row <= static_cast<int>(s.lights_row); ++row) {
    print_at(static_cast<float>(row), end_bar_col_table(k) + 1,
             spaces(static_cast<int>(end_bar_width_table(k))), true);
  }
  if (s.runway_segment == 4) print_at(s.lights_row + 1, s.lights_col + 1, s.lights_text);
}

}  // namespace

void draw_horizon() {
  State& s = state();
  if (!s.airborne) {
    print_at(s.horizon_row + 1, 1, std::string(80, '_'), true);
    return;
  }
  print_at(10, 1, spaces(80));
  int previous = 10;
  for (int row = 11; row <= 23; ++row) {
    print_at(static_cast<float>(previous), 1, spaces(80));
    print_at(static_cast<float>(row), 1, std::string(80, '_'));
    previous = row;
  }
  print_at(24, s.prev_symbol_col + 1, " ");
}

void draw_runway_view() {
  const State& s = state();
  if (!s.roll_started) {
    draw_standing_runway();
  } else if (s.runway_segment <= 3) {
    draw_light_row();
  } else {
    draw_runway_end();
  }
}

void compute_runway_view() {
  State& s = state();
  // Only a roll backwards along the runway could give a negative distance into the stretch;
  // such a view keeps the marks at the start of the stretch.
  s.lights_row = std::clamp(std::trunc(s.segment_dist_ft * 13 / kSegmentFt + 10), 10.0f, 23.0f);
  s.depth_step = s.lights_row - 10;
  const int k = depth();
  if (s.runway_segment <= 3) {
    s.lights_col = kLightsColTable[k];
    s.lights_width = kLightsWidthTable[k];
    const std::string gap = spaces(k);
    s.lights_text.assign(1, '_');  // (assigning "_" trips a false -Wrestrict in GCC 12)
    for (int mark = 1; mark < 6; ++mark) s.lights_text += gap + "_";
  } else {
    s.lights_col = end_bar_col_table(k);
    if (s.runway_segment == 4) {
      s.lights_text = std::string(static_cast<std::size_t>(end_bar_width_table(k)), '_');
    }
  }
}

void draw_aircraft_symbol() {
  State& s = state();
  print_at(24, s.prev_symbol_col + 1, " ");
  print_at(24, s.symbol_col + 1, std::string(1, static_cast<char>(console::kArrowUp)));
  s.prev_symbol_col = s.symbol_col;
}

void update_view_position() {
  State& s = state();
  s.symbol_col = std::clamp(40 + std::trunc(s.lateral_offset_ft * 7 / 20), 0.0f, 79.0f);
  s.segment_dist_ft = std::trunc(s.runway_dist_ft - kSegmentFt * (s.runway_segment - 1));
  while (s.segment_dist_ft > kSegmentFt) {
    s.runway_segment += 1;
    s.segment_dist_ft = std::trunc(s.runway_dist_ft - kSegmentFt * (s.runway_segment - 1));
  }
}

}  // namespace depart

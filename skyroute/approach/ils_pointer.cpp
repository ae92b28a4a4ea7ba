/*
 * Draws the ILS cross-pointer each cycle. It blanks the localizer column and the glide-slope row
 * at the positions saved from the last drawing, then draws both needles at the new offsets and
 * saves those offsets for the next erase.
 */
#include "skyroute/approach/ils_pointer.h"

#include <cmath>
#include <string>

#include "console/cp437.h"
#include "skyroute/approach/runway.h"
#include "skyroute/core/panel.h"
#include "skyroute/core/state.h"

namespace skyroute {

namespace {

constexpr int kTopRow = 16;
constexpr int kBottomRow = 22;
constexpr int kCentreRow = 19;
constexpr int kCentreCol = 9;
constexpr int kLeftCol = 2;
constexpr int kNeedleLength = 15;

}  // namespace

void draw_ils_pointers() {
  State& s = state();
  console::Console& c = con();
  // Over the threshold the needles freeze as last drawn.
  if (s.prev_runway_dist_ft <= kThresholdDistFt) return;
  const std::string cross(1, static_cast<char>(console::kBoxCross));
  const std::string cross_line(kNeedleLength, static_cast<char>(console::kBoxCross));
  c.set_color(7, 0);
  for (int row = kTopRow; row <= kBottomRow; ++row) {
    c.locate(row, kCentreCol + whole(s.loc_needle_prev));
    c.print_text(" ", true);
  }
  // The glide-slope offset moves the needle by rows from row 19, so an offset of 1 puts it on row
  // 20.
  c.locate(kCentreRow + whole(s.gs_needle_prev), kLeftCol);
  c.print_text(std::string(kNeedleLength, ' '), true);
  for (int row = kTopRow; row <= kBottomRow; ++row) {
    c.locate(row, kCentreCol + whole(s.loc_needle));
    c.print_text(cross, true);
  }
  c.locate(kCentreRow + whole(s.gs_needle), kLeftCol);
  c.print_text(cross_line, true);
  c.locate(kCentreRow + whole(s.gs_needle), kCentreCol + whole(s.loc_needle));
  c.print_text(cross, true);
  // The centre mark is printed last, so a needle passing through row 19 or column 9 never hides
  // it.
  c.locate(kCentreRow, kCentreCol);
  c.print_text("O", true);
  s.loc_needle_prev = s.loc_needle;
  s.gs_needle_prev = s.gs_needle;
}

}  // namespace skyroute

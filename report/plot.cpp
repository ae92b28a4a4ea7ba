/*
 * Canvas maps plot coordinates onto a grid of text cells, each holding braille dot bits, a guide
 * glyph and a mark. dot and segment turn points into dot positions through dot_position and set
 * bits in the cells. guide and mark find their cell through column_of and row_of. lines then
 * renders each cell by precedence: mark, then dots, then guide, else a space.
 */
#include "report/plot.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// The braille pattern bit of each dot, by dot column (0, 1) and dot row (0 to 3).
constexpr unsigned kBrailleBit[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};

// Dots fit in 8 bits, so the code point stays within U+2800 to U+28FF: dots 0x01 gives U+2801,
// written as E2 A0 81.
std::string braille(unsigned dots) {
  const unsigned code = 0x2800 + dots;  // U+2800 to U+28FF: three bytes of UTF-8
  std::string text;
  text += static_cast<char>(0xE0 | (code >> 12));
  text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  text += static_cast<char>(0x80 | (code & 0x3F));
  return text;
}

}  // namespace

Canvas::Canvas(int columns, int rows, double x_left, double x_right, double y_bottom, double y_top,
               bool utf8)
    : columns_(columns),
      rows_(rows),
      x_left_(x_left),
      x_right_(x_right),
      y_bottom_(y_bottom),
      y_top_(y_top),
      utf8_(utf8),
      cells_(static_cast<std::size_t>(columns * rows)) {}

bool Canvas::dot_position(double x, double y, int& dot_x, int& dot_y) const {
  const double across = (x - x_left_) / (x_right_ - x_left_);
  const double up = (y - y_bottom_) / (y_top_ - y_bottom_);
  // The negated test also rejects NaN, which a zero span (x_left equal to x_right) yields.
  if (!(across >= 0 && across <= 1 && up >= 0 && up <= 1)) return false;
  // The last dot of each axis takes its end value too.
  dot_x = std::min(static_cast<int>(across * columns_ * 2), columns_ * 2 - 1);
  // Flips y so that dot row 0 is the top. With 10 rows, up 1 gives row 0, and up 0 gives 40,
  // clamped to 39.
  dot_y = std::min(static_cast<int>((1 - up) * rows_ * 4), rows_ * 4 - 1);
  return true;
}

void Canvas::dot(double x, double y) {
  int dot_x = 0, dot_y = 0;
  if (!dot_position(x, y, dot_x, dot_y)) return;
  at(dot_x / 2, dot_y / 4).dots |= kBrailleBit[dot_x % 2][dot_y % 4];
}

void Canvas::segment(double x0, double y0, double x1, double y1) {
  // Enough steps for every dot column and row the segment crosses.
  const double steps_x = std::fabs(x1 - x0) / std::fabs(x_right_ - x_left_) * columns_ * 2;
  const double steps_y = std::fabs(y1 - y0) / std::fabs(y_top_ - y_bottom_) * rows_ * 4;
  // Twice the dot count, so that rounding skips no dot. A segment spanning 40 columns takes 160
  // steps. The clamp keeps at least one step and bounds the work.
  const int steps =
      std::clamp(static_cast<int>(std::ceil(std::max(steps_x, steps_y))) * 2, 1, 100'000);
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
  }
}

void Canvas::guide(double x, double y, std::string_view glyph) {
  const int column = column_of(x), row = row_of(y);
  if (column >= 0 && row >= 0) at(column, row).guide = glyph;
}

void Canvas::mark(double x, double y, std::string_view glyph) {
  const int column = column_of(x), row = row_of(y);
  if (column >= 0 && row >= 0) at(column, row).mark = glyph;
}

int Canvas::column_of(double x) const {
  int dot_x = 0, dot_y = 0;
  // Passes y_bottom_, which always lies in range, so only x decides.
  return dot_position(x, y_bottom_, dot_x, dot_y) ? dot_x / 2 : -1;
}

int Canvas::row_of(double y) const {
  int dot_x = 0, dot_y = 0;
  return dot_position(x_left_, y, dot_x, dot_y) ? dot_y / 4 : -1;
}

std::vector<std::string> Canvas::lines() const {
  std::vector<std::string> lines;
  for (int row = 0; row < rows_; ++row) {
    std::string line;
    for (int column = 0; column < columns_; ++column) {
      const Cell& cell = at(column, row);
      // A mark hides dots, and dots hide a guide.
      if (!cell.mark.empty()) {
        line += cell.mark;
      } else if (cell.dots != 0) {
        line += utf8_ ? braille(cell.dots) : std::string("*");
      } else if (!cell.guide.empty()) {
        line += cell.guide;
      } else {
        line += ' ';
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace report

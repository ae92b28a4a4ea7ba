#pragma once
// A plot drawn in text cells: the flown line in braille dots (two across and four down in
// every cell) in a UTF-8 locale, or as '*' in plain ASCII; guide lines (a glide path, a centre
// line) in the cells the flown line leaves free; single marks over both.

#include <string>
#include <string_view>
#include <vector>

namespace report {

class Canvas {
 public:
  // `columns` x `rows` cells showing x from `x_left` to `x_right` (either may be the larger)
  // and y from `y_bottom` to `y_top`.
  Canvas(int columns, int rows, double x_left, double x_right, double y_bottom, double y_top,
         bool utf8);

  // The flown line: a dot at a point, or dots all along a segment. Points outside are left out.
  void dot(double x, double y);
  void segment(double x0, double y0, double x1, double y1);
  // A guide glyph in the cell of (x, y) unless the flown line passes there.
  void guide(double x, double y, std::string_view glyph);
  // A glyph in the cell of (x, y), over anything else.
  void mark(double x, double y, std::string_view glyph);

  // The cell column (from 0) of x, and the row (from 0 at the top) of y; -1 when outside.
  int column_of(double x) const;
  int row_of(double y) const;

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // The rows of cells as text, top first.
  std::vector<std::string> lines() const;

 private:
  struct Cell {
    unsigned dots = 0;  // braille dot bits
    std::string guide, mark;
  };
  // Sub-cell position of a point: dot column and row, from the left and from the top.
  bool dot_position(double x, double y, int& dot_x, int& dot_y) const;
  Cell& at(int column, int row) {
    return cells_[static_cast<std::size_t>(row * columns_ + column)];
  }
  const Cell& at(int column, int row) const {
    return cells_[static_cast<std::size_t>(row * columns_ + column)];
  }

  int columns_, rows_;
  double x_left_, x_right_, y_bottom_, y_top_;
  bool utf8_;
  std::vector<Cell> cells_;
};

}  // namespace report

#pragma once
// A grid of one-cell glyphs to draw on: the chart's map, the landing report's scales. Blank
// at first; whatever is drawn outside it is left out.

#include <string>
#include <string_view>
#include <vector>

namespace text {

class Grid {
 public:
  Grid(int rows, int columns);
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  bool inside(int row, int column) const;
  // Inside and nothing drawn there (or a blank).
  bool blank(int row, int column) const;
  // Draws one glyph: a character of one cell, in UTF-8 one to four bytes.
  void put(int row, int column, std::string_view glyph);
  // Draws plain ASCII text from `column` on, one cell per character.
  void write(int row, int column, std::string_view ascii);
  // One row, with trailing blanks removed; empty for a row outside.
  std::string line(int row) const;

 private:
  int rows_;
  int columns_;
  std::vector<std::vector<std::string>> cells_;
};

}  // namespace text

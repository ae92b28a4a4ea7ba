/*
 * Keeps each cell as its own string, so a glyph of several UTF-8 bytes still fills exactly one
 * cell. put draws only where inside allows, write feeds put one byte per column, and line joins a
 * row back into text.
 */
#include "text/grid.h"

namespace text {

Grid::Grid(int rows, int columns)
    : rows_(rows),
      columns_(columns),
      cells_(static_cast<std::size_t>(rows),
             std::vector<std::string>(static_cast<std::size_t>(columns), " ")) {}

bool Grid::inside(int row, int column) const {
  return row >= 0 && row < rows_ && column >= 0 && column < columns_;
}

bool Grid::blank(int row, int column) const {
  // A cell is blank while it holds the single space it starts with; a space drawn there later
  // counts as blank too.
  return inside(row, column) && cells_[row][column] == " ";
}

void Grid::put(int row, int column, std::string_view glyph) {
  if (inside(row, column)) cells_[row][column] = std::string(glyph);
}

void Grid::write(int row, int column, std::string_view ascii) {
  for (std::size_t i = 0; i < ascii.size(); ++i) {
    // Each column goes through put's bounds check, so write(0, -2, "abcd") drops "a" and "b" and
    // still draws "c" and "d".
    put(row, column + static_cast<int>(i), ascii.substr(i, 1));
  }
}

std::string Grid::line(int row) const {
  if (row < 0 || row >= rows_) return {};
  std::string text;
  for (const auto& cell : cells_[row]) text += cell;
  // An all-blank row has no non-space character, so it comes back as an empty string.
  const auto end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace text

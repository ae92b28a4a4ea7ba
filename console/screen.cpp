/*
 * Keeps the 25x80 grid of cells, the cursor and the current colour pair. Text written at the
 * cursor wraps at column 80, and only rows 1-24 scroll. Each change bumps a generation counter
 * that front ends compare to skip redraws. Positions are 1-based in the interface and 0-based in
 * the arrays.
 */
#include "console/screen.h"

#include <cassert>
#include <cstdio>

#include "console/fatal.h"

namespace console {

namespace {
// Screen positions come from program constants and state; one outside the screen means a
// drawing routine is wrong, so it stops the program loudly instead of drawing somewhere else.
void check_position(int row, int column) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) {
    char message[80];
    std::snprintf(message, sizeof message, "screen position out of range: row %d, column %d", row,
                  column);
    fatal(message);
  }
}
}  // namespace

Screen::Screen() {
  clear();
}

void Screen::locate(int row, int column) {
  check_position(row, column);
  row_ = row;
  column_ = column;
}

void Screen::set_color(int foreground, int background) {
  assert(foreground >= 0 && foreground <= 7 && background >= 0 && background <= 7);
  pair_ = ColorPair{static_cast<std::uint8_t>(foreground), static_cast<std::uint8_t>(background)};
}

void Screen::clear() {
  // Cleared cells take the current pair, so a clear after set_color(0, 7) fills the screen in
  // reverse video.
  for (auto& row : cells_) row.fill(Cell{' ', pair_});
  row_ = 1;
  column_ = 1;
  ++generation_;
}

void Screen::print_text(std::string_view text, bool line_end) {
  const int room = kColumns + 1 - column_;
  // At column 75 there is room for 6 characters, so a 10-character text starts on the next row;
  // from column 1, a longer text simply wraps.
  if (column_ != 1 && static_cast<int>(text.size()) > room) next_row();
  for (char c : text) {
    at(row_, column_) = Cell{static_cast<std::uint8_t>(c), pair_};
    if (column_ == kColumns) {
      next_row();
    } else {
      ++column_;
    }
  }
  if (!text.empty()) ++generation_;
  if (line_end) next_row();
}

void Screen::next_row() {
  column_ = 1;
  // Past row 24, even from row 25, rows 1-24 move up one and the cursor lands on row 24; row 25
  // itself never moves.
  if (row_ >= kScrollRows) {
    scroll_up();
    row_ = kScrollRows;
  } else {
    ++row_;
  }
}

void Screen::scroll_up() {
  for (int r = 0; r + 1 < kScrollRows; ++r) cells_[r] = cells_[r + 1];
  cells_[kScrollRows - 1].fill(Cell{' ', ColorPair{pair_.foreground, pair_.background}});
  ++generation_;
}

const Cell& Screen::cell(int row, int column) const {
  check_position(row, column);
  return cells_[row - 1][column - 1];
}

Cell& Screen::at(int row, int column) {
  return cells_[row - 1][column - 1];
}

// Unlike print_text, this leaves the cursor and the colour pair as they were.
void Screen::put(int row, int column, Cell cell) {
  at(row, column) = cell;
  ++generation_;
}

}  // namespace console

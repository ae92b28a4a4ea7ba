#pragma once
// The 25x80 text screen the programs draw on: cells of code page 437 characters with a
// colour pair, a cursor and the current pair. Pure logic; the front ends only display it.

#include <array>
#include <cstdint>
#include <string_view>

namespace console {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
// Rows 1-24 scroll; row 25 stays where it is.
inline constexpr int kScrollRows = 24;

struct ColorPair {
  std::uint8_t foreground = 7;  // colour number 0-7
  std::uint8_t background = 0;  // colour number 0-7
  friend bool operator==(ColorPair, ColorPair) = default;
};

inline constexpr ColorPair kNormal{7, 0};
inline constexpr ColorPair kReverse{0, 7};

struct Cell {
  std::uint8_t ch = ' ';  // code page 437 character code
  ColorPair pair = kNormal;
  friend bool operator==(Cell, Cell) = default;
  // A cell shows in reverse video when its background is lit.
  bool reverse() const { return pair.background != 0; }
};

class Screen {
 public:
  Screen();

  // Moves the cursor; rows 1-25, columns 1-80 (anything else is a programming error).
  void locate(int row, int column);
  // Writes at the cursor. A text longer than the room left on the row moves to the next row
  // first (unless the cursor is already in column 1); writing column 80 moves to the next row;
  // `line_end` then moves to column 1 of the next row.
  void print_text(std::string_view text, bool line_end);
  void set_color(int foreground, int background);
  // Blanks all 25 rows in the current pair and homes the cursor.
  void clear();

  const Cell& cell(int row, int column) const;  // 1-based
  // Sets one cell as it is, without moving the cursor or scrolling (front ends' overlays).
  void put(int row, int column, Cell cell);
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  ColorPair color() const { return pair_; }

  // Bumped on every change of a cell, so a front end can tell whether to redraw at all.
  std::uint64_t generation() const { return generation_; }

 private:
  void next_row();
  void scroll_up();
  Cell& at(int row, int column);

  std::array<std::array<Cell, kColumns>, kRows> cells_{};
  int row_ = 1;
  int column_ = 1;
  ColorPair pair_ = kNormal;
  std::uint64_t generation_ = 0;
};

}  // namespace console

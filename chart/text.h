#pragma once
// Small text tools of the chart: widths in cells, numbers as the chart prints them, and a
// grid of cells to draw the map on.

#include <string>
#include <string_view>
#include <vector>

namespace chart {

// Characters of a UTF-8 text: each takes one cell on the screen.
int cell_count(std::string_view utf8);

// `value` with `decimals` digits after the point. Ignores the locale: the chart is printed
// after setlocale(), and a decimal comma must not creep in.
std::string fixed(double value, int decimals);
// A whole number with thousands separated by commas: 4000 -> "4,000".
std::string grouped(long value);
// A float as a reader writes it: whole numbers without a fraction ("10", "4,000"), others
// with the fewest decimals, at most two, that give the value back ("2.5").
std::string plain_number(float value);
// Degrees and minutes to a tenth, as the OMEGA readout shows them: "40°38.0'N".
std::string degrees_minutes(float value_deg, std::string_view degree_sign, char hemisphere);
// A course as a compass shows it, rounded to a whole degree, 001 to 360.
std::string compass(float course_deg);

// `text` in `width` cells: padded on the right, on the left, or both (centred).
std::string pad_right(std::string_view text, int width);
std::string pad_left(std::string_view text, int width);
std::string centre(std::string_view text, int width);

// `text` broken at blanks into lines of at most `width` cells, the first starting with
// `first_indent`, the others with `indent`.
std::vector<std::string> wrap(std::string_view text, int width, std::string_view first_indent,
                              std::string_view indent);

// Rows of one-cell glyphs, blank at first.
class Canvas {
 public:
  Canvas(int rows, int columns);
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  bool inside(int row, int column) const;
  bool blank(int row, int column) const;
  // Draws one glyph; outside the canvas nothing happens.
  void put(int row, int column, std::string_view glyph);
  // Draws plain ASCII text, one cell per character.
  void write(int row, int column, std::string_view ascii);
  // One row, with trailing blanks removed.
  std::string line(int row) const;

 private:
  int rows_;
  int columns_;
  std::vector<std::vector<std::string>> cells_;
};

}  // namespace chart

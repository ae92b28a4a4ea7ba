/*
 * Formats the chart's numbers independently of the locale, measures UTF-8 text in cells, pads and
 * wraps it to a width, and keeps a grid of one-glyph cells for the map. Decimal output goes
 * through fixed, which uses std::to_chars, so a decimal comma set by setlocale never reaches it;
 * grouped, plain_number and degrees_minutes build on fixed or on integer conversions. All widths
 * come from cell_count, which takes each UTF-8 character as one cell, so a box or degree glyph
 * pads as one column. A Canvas starts all blank, put drops positions outside it, and line trims
 * trailing blanks.
 */
#include "chart/text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace chart {

std::string fixed(double value, int decimals) {
  char text[48];
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::string(text, result.ptr);
}

int cell_count(std::string_view utf8) {
  int cells = 0;
  // Every byte but a continuation byte (10xxxxxx) starts a character.
  for (const char ch : utf8) {
    // Masking keeps the top two bits, and only continuation bytes give 10, so the two-byte degree
    // sign counts once.
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++cells;
  }
  return cells;
}

std::string grouped(long value) {
  const std::string digits = std::to_string(value < 0 ? -value : value);
  std::string text = value < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit that has a multiple of three digits from it to the end: for
    // the seven digits of 1234567 that is index 1 (six left) and index 4 (three left), giving
    // 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

std::string plain_number(float value) {
  // 4000.0 takes this branch and prints "4,000" with no ".0".
  if (value == std::trunc(value)) return grouped(static_cast<long>(value));
  std::string text;
  for (int decimals = 1; decimals <= 2; ++decimals) {
    text = fixed(value, decimals);
    float back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    // If two decimals still do not read back exactly, the loop ends and the two-decimal text is
    // returned.
    if (back == value) break;
  }
  return text;
}

std::string degrees_minutes(float value_deg, std::string_view degree_sign, char hemisphere) {
  // Tenths of a minute counted in whole numbers, so that 59.96 minutes carries into the
  // next degree instead of printing as 60.0.
  const long tenths = std::lround(static_cast<double>(value_deg) * 600.0);
  // 40.633 degrees gives 24380 tenths, so 24380 / 600 is 40 degrees and 24380 % 600 is 380,
  // printed as 38.0; minutes under ten get a leading zero and one-digit degrees a leading blank,
  // which keeps the width fixed.
  std::string minutes = fixed(static_cast<double>(tenths % 600) / 10.0, 1);
  if (minutes.size() < 4) minutes.insert(0, 1, '0');
  std::string degrees = std::to_string(tenths / 600);
  if (degrees.size() < 2) degrees.insert(0, 1, ' ');
  return degrees + std::string(degree_sign) + minutes + "'" + hemisphere;
}

std::string compass(float course_deg) {
  long whole = std::lround(course_deg);
  whole %= 360;
  // After the modulo the value lies between -359 and 359; adding 360 to zero or negative values
  // gives 1 to 360, so north prints as 360, never 000.
  if (whole <= 0) whole += 360;
  char text[8];
  std::snprintf(text, sizeof text, "%03ld", whole);
  return text;
}

std::string pad_right(std::string_view text, int width) {
  const int fill = width - cell_count(text);
  // Text as wide as the width or wider comes back unchanged, not cut.
  return std::string(text) + std::string(fill > 0 ? fill : 0, ' ');
}

std::string pad_left(std::string_view text, int width) {
  const int fill = width - cell_count(text);
  return std::string(fill > 0 ? fill : 0, ' ') + std::string(text);
}

std::string centre(std::string_view text, int width) {
  const int fill = width - cell_count(text);
  if (fill <= 0) return std::string(text);
  return std::string(fill / 2, ' ') + std::string(text) + std::string(fill - fill / 2, ' ');
}

std::vector<std::string> wrap(std::string_view text, int width, std::string_view first_indent,
                              std::string_view indent) {
  std::vector<std::string> lines;
  std::string line(first_indent);
  bool empty = true;  // no word on `line` yet
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = text.find_first_not_of(' ', pos);
    if (start == std::string_view::npos) break;
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    // A word moves to a new line only when the line already holds one, so a word wider than the
    // width starts its own line and is never cut; the width includes the indent's cells.
    if (!empty && cell_count(line) + 1 + cell_count(word) > width) {
      lines.push_back(line);
      line = std::string(indent);
      empty = true;
    }
    if (!empty) line += ' ';
    line += word;
    empty = false;
    pos = end;
  }
  // Text with no words gives no lines at all, not a lone indent.
  if (!empty) lines.push_back(line);
  return lines;
}

Canvas::Canvas(int rows, int columns)
    : rows_(rows),
      columns_(columns),
      cells_(rows, std::vector<std::string>(static_cast<std::size_t>(columns), " ")) {}

bool Canvas::inside(int row, int column) const {
  return row >= 0 && row < rows_ && column >= 0 && column < columns_;
}

bool Canvas::blank(int row, int column) const {
  return inside(row, column) && cells_[row][column] == " ";
}

void Canvas::put(int row, int column, std::string_view glyph) {
  if (inside(row, column)) cells_[row][column] = std::string(glyph);
}

void Canvas::write(int row, int column, std::string_view ascii) {
  for (std::size_t i = 0; i < ascii.size(); ++i) {
    // One byte per cell: multi-byte text would be split across cells, and characters past the edge
    // are dropped by put.
    put(row, column + static_cast<int>(i), ascii.substr(i, 1));
  }
}

std::string Canvas::line(int row) const {
  std::string text;
  for (const auto& cell : cells_[row]) text += cell;
  const auto end = text.find_last_not_of(' ');
  // A row of all blanks gives an empty string.
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace chart

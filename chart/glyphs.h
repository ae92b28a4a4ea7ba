#pragma once
// The characters of the chart, in UTF-8 or in plain ASCII. Every glyph is one cell wide, so
// both sets give lines of the same width.

#include <string_view>

namespace chart {

struct Glyphs {
  // Frames: the map's border and the table's rules.
  std::string_view horizontal, vertical;
  std::string_view top_left, top_right, bottom_left, bottom_right;
  std::string_view tee_down, tee_up, tee_left, tee_right, cross;
  // Map marks.
  std::string_view vor, ils, start;
  // Radial lines by their direction on the screen: across, up and down, rising to the right,
  // falling to the right.
  std::string_view line_across, line_up, line_rising, line_falling;
  // The gate on the procedure's scale drawing, and the degree sign of positions.
  std::string_view gate, degree;
};

inline constexpr Glyphs kUtf8Glyphs{"\u2500", "\u2502", "\u250c", "\u2510", "\u2514",
                                    "\u2518", "\u252c", "\u2534", "\u2524", "\u251c",
                                    "\u253c", "\u25cb", "\u25c6", "\u00d7", "\u2500",
                                    "\u2502", "\u2571", "\u2572", "\u2593", "\u00b0"};

inline constexpr Glyphs kAsciiGlyphs{"-", "|", "+", "+", "+", "+", "+", "+",  "+", "+",
                                     "+", "o", "*", "X", "-", "|", "/", "\\", "#", " "};

inline const Glyphs& glyphs(bool utf8) {
  return utf8 ? kUtf8Glyphs : kAsciiGlyphs;
}

}  // namespace chart

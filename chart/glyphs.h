#pragma once
// The characters of the chart, in UTF-8 or in plain ASCII: the frames' box-drawing set and
// the chart's own marks. Every glyph is one cell wide, so both sets give lines of the same
// width.

#include <string_view>

#include "text/glyphs.h"

namespace chart {

// Frames (the map's border and the table's rules) are drawn with the box set.
struct Glyphs : text::BoxGlyphs {
  // Map marks.
  std::string_view vor, ils, start;
  // Radial lines by their direction on the screen: across, up and down, rising to the right,
  // falling to the right.
  std::string_view line_across, line_up, line_rising, line_falling;
  // The gate on the procedure's scale drawing, and the degree sign of positions.
  std::string_view gate, degree;
};

inline constexpr Glyphs kUtf8Glyphs{
    text::kUtf8Box,          "\u25cb", "\u25c6", "\u00d7", text::kUtf8Box.horizontal,
    text::kUtf8Box.vertical, "\u2571", "\u2572", "\u2593", "\u00b0"};

inline constexpr Glyphs kAsciiGlyphs{
    text::kAsciiBox,          "o", "*",  "X", text::kAsciiBox.horizontal,
    text::kAsciiBox.vertical, "/", "\\", "#", " "};

inline const Glyphs& glyphs(bool utf8) {
  return utf8 ? kUtf8Glyphs : kAsciiGlyphs;
}

}  // namespace chart

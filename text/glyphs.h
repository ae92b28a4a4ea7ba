#pragma once
// The box-drawing characters the chart and the landing report draw their frames, rules and
// axes with: in UTF-8, or the plain ASCII that stands for them. Every one is one cell wide,
// so both sets give lines of the same width.

#include <string_view>

namespace text {

struct BoxGlyphs {
  std::string_view horizontal, vertical;
  std::string_view top_left, top_right, bottom_left, bottom_right;
  // Tees by the way their stem points: down from a top rule, up from a bottom one, left from
  // a right-hand rule, right from a left-hand one.
  std::string_view tee_down, tee_up, tee_left, tee_right, cross;
};

inline constexpr BoxGlyphs kUtf8Box{"\u2500", "\u2502", "\u250c", "\u2510", "\u2514", "\u2518",
                                    "\u252c", "\u2534", "\u2524", "\u251c", "\u253c"};

inline constexpr BoxGlyphs kAsciiBox{"-", "|", "+", "+", "+", "+", "+", "+", "+", "+", "+"};

}  // namespace text

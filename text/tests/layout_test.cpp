// Widths in cells, padding, line breaking and numbered steps, and text split into lines.

#include "text/layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/glyphs.h"

namespace {

using Lines = std::vector<std::string>;

// Widths come from cell_count, so a glyph of several bytes counts once. The table covers texts
// narrower than, as wide as and wider than the width.
TEST(Layout, CellsAndPadding) {
  EXPECT_EQ(text::cell_count(""), 0);
  EXPECT_EQ(text::cell_count("abc"), 3);
  EXPECT_EQ(text::cell_count("\u2500\u2502\u00b0"), 3);
  EXPECT_EQ(text::cell_count("\u28ff x"), 3);  // braille: three bytes, one cell
  const struct {
    // Each case calls its padding function through a pointer, so all three functions share one
    // table.
    std::string (*pad)(std::string_view, int);
    const char* text;
    int width;
    const char* padded;
  } cases[] = {
      {text::pad_left, "\u00b0", 3, "  \u00b0"}, {text::pad_left, "1,000", 7, "  1,000"},
      {text::pad_left, "toolong", 3, "toolong"}, {text::pad_right, "ab", 4, "ab  "},
      {text::pad_right, "\u2500", 2, "\u2500 "}, {text::pad_right, "", 0, ""},
      {text::centre, "yes", 5, " yes "},         {text::centre, "no", 5, " no  "},
      {text::centre, "toolong", 3, "toolong"},   {text::centre, "", 2, "  "},
  };
  for (const auto& c : cases) EXPECT_EQ(c.pad(c.text, c.width), c.padded) << c.text;
}

TEST(Layout, WrapEdgeCases) {
  const struct {
    const char* name;
    const char* text;
    int width;
    const char* first_indent;
    const char* indent;
    Lines lines;
  } cases[] = {
      {"empty text", "", 10, "  1. ", "     ", {}},
      {"blanks only", "   ", 10, "", "", {}},
      {"exactly the width", "abc def", 7, "", "", {"abc def"}},
      {"one cell short", "abc def", 6, "", "", {"abc", "def"}},
      {"a word longer than the width", "a 0123456789 b", 6, "", "", {"a", "0123456789", "b"}},
      {"a long first word keeps its indent",
       "0123456789 ab",
       4,
       "> ",
       "  ",
       {"> 0123456789", "  ab"}},
      {"indents count toward the width", "aa bb cc", 6, "1. ", "   ", {"1. aa", "   bb", "   cc"}},
      {"runs of blanks count as one", "  a   b  ", 10, "", "", {"a b"}},
      {"UTF-8 counts in cells",
       "\u00e9\u00e9\u00e9 \u00e9\u00e9\u00e9",
       7,
       "",
       "",
       {"\u00e9\u00e9\u00e9 \u00e9\u00e9\u00e9"}},
  };
  // For "one cell short", "abc" plus a blank plus "def" makes 7 cells, over 6, so wrap breaks; at
  // width 7 the same text fits on one line.
  for (const auto& c : cases) {
    EXPECT_EQ(text::wrap(c.text, c.width, c.first_indent, c.indent), c.lines) << c.name;
  }
}

// Checks rules rather than exact lines: each line is within 30 cells, no line ends in a blank,
// breaks are greedy, and no word is lost or changed.
TEST(Layout, WrapKeepsEveryWordWithinTheWidth) {
  const std::string prose =
      "Fly to the gate: 10 to 12 nm from the station, within 2.5 degrees of "
      "the radial, at 4,000 ft or lower.";
  const auto lines = text::wrap(prose, 30, "  1. ", "     ");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("  1. Fly", 0), 0u);
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(text::cell_count(lines[i]), 30) << lines[i];
    EXPECT_NE(lines[i].back(), ' ') << lines[i];
    // No line could have taken the next line's first word.
    if (i + 1 < lines.size()) {
      // Both indents are five cells, so the next line's first word starts at index 5 and runs to
      // its first blank. With no blank, find gives npos and substr takes the rest.
      const std::string next_word = lines[i + 1].substr(5, lines[i + 1].find(' ', 5) - 5);
      EXPECT_GT(text::cell_count(lines[i]) + 1 + text::cell_count(next_word), 30) << lines[i];
    }
    // Stripping each five-cell indent and joining the lines with blanks must rebuild the prose
    // exactly, since it has only single blanks.
    joined += lines[i].substr(5) + " ";
  }
  EXPECT_EQ(joined, prose + " ");
}

TEST(Layout, NumberedStepsIndentUnderTheirText) {
  EXPECT_EQ(text::numbered({"one two three", "four"}, 10, " "),
            (Lines{" 1. one", "    two", "    three", " 2. four"}));
  EXPECT_EQ(text::numbered({}, 10, " "), Lines{});
  // From the tenth step on the number takes a cell more, and so does the indent.
  const std::vector<std::string> ten(10, "x y");
  // At width 6, "9. x y" is 6 cells and fits, but "10. x y" would be 7, so the tenth paragraph
  // breaks and its second line is indented four blanks.
  const Lines lines = text::numbered(ten, 6, "");
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[8], "9. x y");  // exactly the width
  EXPECT_EQ(lines[9], "10. x");
  EXPECT_EQ(lines[10], "    y");
}

TEST(Layout, SplitLines) {
  const struct {
    const char* text;
    Lines lines;
  } cases[] = {{"", {}},
               {"a", {"a"}},
               {"a\n", {"a"}},
               {"\n", {""}},
               {"a\n\nb\n", {"a", "", "b"}},
               {"a\nb", {"a", "b"}},
               {"a\n\n", {"a", ""}}};
  // A trailing '\n' adds no empty line, but "\n" alone, or a blank line before the last '\n',
  // gives one.
  for (const auto& c : cases) EXPECT_EQ(text::split_lines(c.text), c.lines) << c.text;
}

// Frames line up only when every box glyph takes one cell, in either set.
TEST(Layout, BoxGlyphsTakeOneCellEach) {
  // All eleven glyphs of both sets are checked, so each UTF-8 glyph, whatever its byte count, must
  // be exactly one character.
  for (const text::BoxGlyphs& box : {text::kUtf8Box, text::kAsciiBox}) {
    for (const std::string_view glyph :
         {box.horizontal, box.vertical, box.top_left, box.top_right, box.bottom_left,
          box.bottom_right, box.tee_down, box.tee_up, box.tee_left, box.tee_right, box.cross}) {
      EXPECT_EQ(text::cell_count(glyph), 1) << glyph;
    }
  }
}

}  // namespace

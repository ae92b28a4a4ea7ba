/*
 * Exercises the 80-by-25 cell buffer of `Screen`: where printed text lands and where the cursor
 * ends up, wrapping, scrolling, colour pairs, position range checks, and the two text renderings
 * (`screen_text` and `screen_dump`). Each test builds a fresh `Screen`, positions the cursor with
 * `locate`, prints, then reads back cells and cursor.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "console/headless.h"

namespace console {
namespace {

// Rows and columns are 1-based, so the loop runs from column 1 through `kColumns` inclusive.
std::string row_text(const Screen& s, int row) {
  std::string out;
  for (int c = 1; c <= kColumns; ++c) out += static_cast<char>(s.cell(row, c).ch);
  return out;
}

// A row of only spaces gives "": `find_last_not_of` returns npos, and npos + 1 wraps to 0.
std::string trimmed(const Screen& s, int row) {
  std::string t = row_text(s, row);
  return t.substr(0, t.find_last_not_of(' ') + 1);
}

struct Position {
  int row, column;
};

// A text that does not fit in the columns left moves to the next row before printing, unless it
// already starts at column 1. For example, ten characters from column 72 would need columns 72 to
// 81, so they start at 2,1 and leave the cursor at 2,11. Exactly 80 characters already wrap to the
// next row, so a line end then skips one more row.
TEST(ScreenPrint, RoomTestWrapAndLineEnd) {
  struct Case {
    const char* name;
    Position start;
    std::string text;
    bool line_end;
    Position cursor;  // expected cursor afterwards
    Position first;   // where the first character landed
  };
  const std::string eighty(80, 'X');
  const Case cases[] = {
      {"fits exactly", {1, 71}, "0123456789", false, {2, 1}, {1, 71}},
      {"one too long moves first", {1, 72}, "0123456789", false, {2, 11}, {2, 1}},
      {"column 1 never moves first", {3, 1}, std::string(85, 'Y'), false, {4, 6}, {3, 1}},
      {"80 characters with line end skip a row", {5, 1}, eighty, true, {7, 1}, {5, 1}},
      {"line end after a short text", {5, 10}, "AB", true, {6, 1}, {5, 10}},
      {"empty text only ends the line", {8, 40}, "", true, {9, 1}, {8, 40}},
      {"empty text without line end stays", {8, 40}, "", false, {8, 40}, {8, 40}},
  };
  for (const auto& c : cases) {
    Screen s;
    s.locate(c.start.row, c.start.column);
    s.print_text(c.text, c.line_end);
    EXPECT_EQ(s.cursor_row(), c.cursor.row) << c.name;
    EXPECT_EQ(s.cursor_column(), c.cursor.column) << c.name;
    // An empty text has no first character to look for.
    if (!c.text.empty()) {
      EXPECT_EQ(s.cell(c.first.row, c.first.column).ch, static_cast<unsigned char>(c.text[0]))
          << c.name;
    }
  }
}

// The wrap after column 80 and the line end both move down, but neither clears row 18 on its way.
TEST(ScreenPrint, EightyCharactersLeaveTheRowBelowUntouched) {
  Screen s;
  s.locate(18, 1);
  s.print_text("KEEP", false);
  s.locate(17, 1);
  s.print_text(std::string(80, '*'), true);
  EXPECT_EQ(trimmed(s, 18), "KEEP");
  EXPECT_EQ(s.cursor_row(), 19);
}

// The colour pair (0, 7) gives reverse cells, so the blank row 24 that scrolling brings in must
// show the pair current at the time of the scroll.
TEST(ScreenScroll, FromRow24And25ScrollsRows1To24AndKeepsRow25) {
  for (int from_row : {24, 25}) {
    Screen s;
    for (int r = 1; r <= 25; ++r) {
      s.locate(r, 1);
      s.print_text("ROW" + std::to_string(r), false);
    }
    s.set_color(0, 7);
    s.locate(from_row, 70);
    s.print_text("", true);
    EXPECT_EQ(trimmed(s, 1), "ROW2") << "from row " << from_row;
    EXPECT_EQ(trimmed(s, 23), "ROW24") << "from row " << from_row;
    EXPECT_EQ(row_text(s, 24), std::string(80, ' ')) << "from row " << from_row;
    EXPECT_TRUE(s.cell(24, 1).reverse()) << "the new row takes the current background";
    EXPECT_EQ(trimmed(s, 25), "ROW25") << "row 25 never moves";
    EXPECT_EQ(s.cursor_row(), 24);
    EXPECT_EQ(s.cursor_column(), 1);
  }
}

// "AB" fills columns 79 and 80 of row 24, and the wrap past column 80 scrolls: "AB" moves up to
// row 23 and "TOP" leaves row 1.
TEST(ScreenScroll, WrapAtColumn80OfRow24Scrolls) {
  Screen s;
  s.locate(1, 1);
  s.print_text("TOP", false);
  s.locate(24, 79);
  s.print_text("AB", false);
  EXPECT_EQ(trimmed(s, 23), std::string(78, ' ') + "AB");
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_EQ(trimmed(s, 1), "");
}

// `clear` paints every cell in the current pair; changing the pair afterwards affects only the
// cells printed from then on.
TEST(ScreenColor, ClearUsesCurrentPairAndHomesCursor) {
  Screen s;
  s.locate(10, 10);
  s.set_color(0, 7);
  s.clear();
  EXPECT_TRUE(s.cell(25, 80).reverse());
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_column(), 1);
  s.set_color(7, 0);
  s.print_text("A", false);
  EXPECT_FALSE(s.cell(1, 1).reverse());
  EXPECT_TRUE(s.cell(1, 2).reverse());
}

// Rows 1 to 25 and columns 1 to 80 are valid; anything else must abort with a message containing
// "out of range".
TEST(ScreenDeath, PositionOutsideTheScreenIsAProgrammingError) {
  Screen s;
  EXPECT_DEATH(s.locate(26, 1), "out of range");
  EXPECT_DEATH(s.locate(1, 81), "out of range");
  EXPECT_DEATH(s.locate(0, 5), "out of range");
}

TEST(ScreenText, BoxCharactersComeOutAsUtf8) {
  Screen s;
  s.print_text(std::string{char(218), char(196), char(191), char(179), char(197), char(24),
                           char(192), char(217)},
               false);
  // Each of the eight characters becomes a three-byte UTF-8 sequence, hence the first 24 bytes.
  EXPECT_EQ(screen_text(s).substr(0, 24), "┌─┐│┼↑└┘");
}

}  // namespace
}  // namespace console

#include "console/screen_dump.h"

namespace console {
namespace {

// With UTF-8 the dump keeps the box characters and wraps each reverse run in the given markers;
// without it they become ASCII look-alikes. Trailing spaces, including the two printed after "C",
// are trimmed.
TEST(ScreenDump, ReverseRunsAsciiLookAlikesAndTrimming) {
  Screen s;
  s.print_text(std::string{char(218), char(196), char(24)}, false);
  s.locate(2, 3);
  s.set_color(0, 7);
  s.print_text("AB", false);
  s.set_color(7, 0);
  s.print_text("C  ", false);
  EXPECT_EQ(screen_dump(s, true, "[", "]"), "┌─↑\n  [AB]C\n");
  EXPECT_EQ(screen_dump(s, false, "", ""), "+-^\n  ABC\n");
}

TEST(ScreenDump, CapabilitiesLoseTheirPaddingDelays) {
  EXPECT_EQ(without_padding("\x1b[7m$<2>"), "\x1b[7m");
  EXPECT_EQ(without_padding("\x1b[m\x0f$<2/*>"), "\x1b[m\x0f");
  EXPECT_EQ(without_padding("\x1b[7m"), "\x1b[7m");
  // Only a complete "$<...>" is a delay; a bare "$<" stays as text.
  EXPECT_EQ(without_padding("$<"), "$<");  // not a delay: kept
}

}  // namespace
}  // namespace console

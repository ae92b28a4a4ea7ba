// The grid of cells: what lies inside it, what is drawn, and what is left out at its edges.

#include "text/grid.h"

#include <gtest/gtest.h>

namespace {

TEST(Grid, Bounds) {
  const text::Grid grid(2, 3);
  EXPECT_EQ(grid.rows(), 2);
  EXPECT_EQ(grid.columns(), 3);
  const struct {
    int row, column;
    bool inside;
  } cases[] = {{0, 0, true},  {1, 2, true},  {-1, 0, false}, {0, -1, false},
               {2, 0, false}, {0, 3, false}, {2, 3, false},  {-1, -1, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(grid.inside(c.row, c.column), c.inside) << c.row << "," << c.column;
    // Blank only inside: nothing outside may be drawn on.
    EXPECT_EQ(grid.blank(c.row, c.column), c.inside) << c.row << "," << c.column;
  }
  EXPECT_EQ(grid.line(-1), "");
  EXPECT_EQ(grid.line(2), "");
}

TEST(Grid, DrawingIsClippedAtTheEdges) {
  text::Grid grid(2, 4);
  grid.put(0, -1, "x");
  grid.put(0, 4, "x");
  grid.put(2, 0, "x");
  grid.put(-1, 0, "x");
  EXPECT_EQ(grid.line(0), "");
  EXPECT_EQ(grid.line(1), "");
  grid.write(0, -2, "abcd");  // the first two letters fall off the left
  grid.write(1, 2, "wxyz");   // the last two off the right
  EXPECT_EQ(grid.line(0), "cd");
  EXPECT_EQ(grid.line(1), "  wx");
  EXPECT_FALSE(grid.blank(0, 1));
  EXPECT_TRUE(grid.blank(0, 2));
}

TEST(Grid, GlyphsTakeOneCellAndTrailingBlanksGo) {
  text::Grid grid(1, 6);
  grid.put(0, 1, "\u2500");
  grid.put(0, 2, "\u28ff");
  grid.write(0, 3, "a ");
  EXPECT_EQ(grid.line(0), " \u2500\u28ffa");
  grid.put(0, 1, "+");  // drawing over a glyph replaces it
  EXPECT_EQ(grid.line(0), " +\u28ffa");
  grid.put(0, 3, " ");  // a drawn blank is blank again
  EXPECT_TRUE(grid.blank(0, 3));
  EXPECT_EQ(grid.line(0), " +\u28ff");
}

}  // namespace

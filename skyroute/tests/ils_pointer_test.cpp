/*
 * Checks draw_ils_pointers in the box at rows 16-22 and columns 2-16. loc_needle draws a column
 * and gs_needle a row of cross characters around a centre mark that stays put. The drawn values
 * are kept in the *_prev fields so the next call erases them, and at a prev_runway_dist_ft of 750
 * nothing is redrawn.
 */
#include "skyroute/approach/ils_pointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skyroute/tests/core_test_support.h"

namespace skyroute::core_testing {
namespace {

using IlsPointer = StartedTest;

constexpr unsigned char kCross = console::kBoxCross;

// The needle area of the box as text, one string per row 16-22, columns 2-16.
std::vector<std::string> needle_area(const console::Screen& screen) {
  std::vector<std::string> rows;
  for (int row = 16; row <= 22; ++row) {
    std::string text;
    for (int column = 2; column <= 16; ++column) {
      const unsigned char ch = screen.cell(row, column).ch;
      // Cross characters read as '+' so the expected rows stay plain ASCII; every other cell, the
      // 'O' centre mark included, is taken as its byte.
      text += ch == kCross ? '+' : static_cast<char>(ch);
    }
    rows.push_back(text);
  }
  return rows;
}

// With both needles at 0 the column sits at column 9 and the row at row 19, crossing at the mark.
TEST_F(IlsPointer, StartUpDrawsTheNeedlesCentred) {
  const std::vector<std::string> expected = {
      "       +       ", "       +       ", "       +       ", "+++++++O+++++++",
      "       +       ", "       +       ", "       +       ",
  };
  EXPECT_EQ(needle_area(screen()), expected);
}

TEST_F(IlsPointer, FullDeflectionMovesBothNeedlesAndKeepsTheCentreMark) {
  // The needle column is 9 plus loc_needle and its row is 19 plus gs_needle: -7 gives column 2,
  // and 3 gives row 22.
  s().loc_needle = -7;
  s().gs_needle = 3;
  draw_ils_pointers();
  const std::vector<std::string> expected = {
      "+              ", "+              ", "+              ", "+      O       ",
      "+              ", "+              ", "+++++++++++++++",
  };
  EXPECT_EQ(needle_area(screen()), expected);
  EXPECT_EQ(s().loc_needle_prev, -7.0f);
  EXPECT_EQ(s().gs_needle_prev, 3.0f);
  for (int row = 16; row <= 22; ++row) EXPECT_FALSE(reverse_at(row, 2)) << "normal colours";

  // Back to a small deflection: the needles drawn last are erased, not the centre ones.
  s().loc_needle = 2;
  // 2 moves the column to 11 and -1 moves the row to 18; column 2 and row 22, the positions held
  // in the *_prev fields, are cleared.
  s().gs_needle = -1;
  draw_ils_pointers();
  const std::vector<std::string> back = {
      "         +     ", "         +     ", "+++++++++++++++", "       O +     ",
      "         +     ", "         +     ", "         +     ",
  };
  EXPECT_EQ(needle_area(screen()), back);
}

TEST_F(IlsPointer, NeedlesFreezeFromTheThreshold) {
  s().loc_needle = 4;
  s().gs_needle = -2;
  s().prev_runway_dist_ft = 750;
  // At 750 feet the box is left as it was: column 9 keeps the start-up needle and the *_prev
  // fields stay 0. At 751 the needles are drawn again.
  draw_ils_pointers();
  EXPECT_EQ(char_at(16, 9), kCross) << "nothing redrawn at 750 feet";
  EXPECT_EQ(char_at(16, 13), ' ');
  EXPECT_EQ(s().loc_needle_prev, 0.0f);
  EXPECT_EQ(s().gs_needle_prev, 0.0f);

  s().prev_runway_dist_ft = 751;
  draw_ils_pointers();
  EXPECT_EQ(char_at(16, 13), kCross);
  EXPECT_EQ(char_at(16, 9), ' ');
}

}  // namespace
}  // namespace skyroute::core_testing

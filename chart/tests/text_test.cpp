// The chart's number formats and line breaking.

#include "chart/text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/testing/decimal_comma_locale.h"

namespace {

// Each case goes through whole tenths of a minute: 45.99999 degrees is about 27599.994 tenths,
// rounded to 27600, which prints as 46 degrees 00.0 rather than 45 degrees 60.0.
TEST(ChartFormats, DegreesAndMinutes) {
  struct Case {
    float value;
    const char* sign;
    char hemisphere;
    const char* text;
  };
  const Case cases[] = {
      {40.633f, "\u00b0", 'N', "40\u00b038.0'N"},
      {73.773f, " ", 'W', "73 46.4'W"},
      {75.25f, " ", 'W', "75 15.0'W"},
      {39.8667f, " ", 'N', "39 52.0'N"},   // the start, as the OMEGA readout shows it
      {45.99999f, " ", 'N', "46 00.0'N"},  // 59.9994 minutes carry into the next degree
      {9.5f, " ", 'N', " 9 30.0'N"},       // one-digit degrees keep the width
      {38.0f, " ", 'N', "38 00.0'N"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chart::degrees_minutes(c.value, c.sign, c.hemisphere), c.text) << c.value;
  }
}

TEST(ChartFormats, CompassCourses) {
  // compass rounds and then folds into 1 to 360: 0.4 rounds to 0 and 359.6 to 360, and both become
  // 360; 1.5 rounds away from zero to 2.
  const std::pair<float, const char*> cases[] = {{190.2f, "190"}, {5.0f, "005"},   {1.5f, "002"},
                                                 {0.4f, "360"},   {360.0f, "360"}, {359.6f, "360"},
                                                 {359.4f, "359"}, {90.0f, "090"}};
  for (const auto& [course, text] : cases) EXPECT_EQ(chart::compass(course), text) << course;
}

TEST(ChartFormats, Numbers) {
  EXPECT_EQ(chart::grouped(0), "0");
  EXPECT_EQ(chart::grouped(999), "999");
  EXPECT_EQ(chart::grouped(1000), "1,000");
  EXPECT_EQ(chart::grouped(1234567), "1,234,567");
  EXPECT_EQ(chart::grouped(-4000), "-4,000");
  EXPECT_EQ(chart::plain_number(10.0f), "10");
  // Whole floats lose their fraction and are grouped; other floats take the fewest decimals that
  // read back as the same float, so 0.25 needs two.
  EXPECT_EQ(chart::plain_number(4000.0f), "4,000");
  EXPECT_EQ(chart::plain_number(2.5f), "2.5");
  EXPECT_EQ(chart::plain_number(1.1f), "1.1");
  EXPECT_EQ(chart::plain_number(0.25f), "0.25");
  EXPECT_EQ(chart::fixed(14.04, 1), "14.0");
}

// A locale with a decimal comma must not reach the chart's numbers.
TEST(ChartFormats, IgnoreTheLocalesDecimalComma) {
  const std::string locpath = console::testing::decimal_comma_locpath();
  if (locpath.empty()) GTEST_SKIP() << "localedef cannot build de_DE.UTF-8 here";
  // The name is copied into a string before the next setlocale call, which may overwrite the
  // buffer it returned.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  setenv("LOCPATH", locpath.c_str(), 1);
  ASSERT_NE(std::setlocale(LC_NUMERIC, console::testing::kDecimalCommaLocale), nullptr);
  char with_comma[16];
  // Formatted under the comma locale to prove the locale took effect; it is checked only after the
  // restore below.
  std::snprintf(with_comma, sizeof with_comma, "%.1f", 2.5);
  const std::string half = chart::plain_number(2.5f);
  const std::string distance = chart::fixed(14.04, 1);
  // Restored before any expectation, so a failure cannot leave later tests running in the comma
  // locale.
  std::setlocale(LC_NUMERIC, saved.c_str());
  unsetenv("LOCPATH");
  EXPECT_STREQ(with_comma, "2,5") << "the locale is not in effect";
  EXPECT_EQ(half, "2.5");
  EXPECT_EQ(distance, "14.0");
}

TEST(ChartFormats, CellsAndPadding) {
  EXPECT_EQ(chart::cell_count("abc"), 3);
  // Eight bytes but three characters, so three cells.
  EXPECT_EQ(chart::cell_count("\u2500\u2502\u00b0"), 3);
  EXPECT_EQ(chart::pad_left("\u00b0", 3), "  \u00b0");
  EXPECT_EQ(chart::pad_right("ab", 4), "ab  ");
  EXPECT_EQ(chart::centre("yes", 5), " yes ");
  // An odd fill puts the extra blank on the right: 5 - 2 = 3 gives one blank before and two after.
  EXPECT_EQ(chart::centre("no", 5), " no  ");
  EXPECT_EQ(chart::centre("toolong", 3), "toolong");
}

TEST(ChartFormats, WrapKeepsEveryWordWithinTheWidth) {
  const std::string text =
      "Fly to the gate: 10 to 12 nm from the station, within 2.5 degrees of "
      "the radial, at 4,000 ft or lower.";
  // Every line starts with five cells of indent, so dropping five characters from each line and
  // joining the rest with blanks must rebuild the text.
  const auto lines = chart::wrap(text, 30, "  1. ", "     ");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("  1. Fly", 0), 0u);
  std::string joined;
  for (const auto& line : lines) {
    EXPECT_LE(chart::cell_count(line), 30) << line;
    EXPECT_EQ(line.back() == ' ', false) << line;
    joined += line.substr(5) + " ";
  }
  EXPECT_EQ(joined, text + " ");
  // A word longer than the width stands alone on its line rather than being cut.
  const auto long_word = chart::wrap("a 0123456789 b", 6, "", "");
  // With width 6, the ten-digit word still gets a line of its own.
  EXPECT_EQ(long_word, (std::vector<std::string>{"a", "0123456789", "b"}));
}

}  // namespace

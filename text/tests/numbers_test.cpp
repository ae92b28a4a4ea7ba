// Numbers as the programs print them: fixed decimals, thousands, plain numbers, positions and
// courses, none of them touched by the locale.

#include "text/numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/testing/decimal_comma_locale.h"

namespace {

// -0.06 keeps its sign because its rounded digits "-0.1" are not all zeros; only results like
// "-0.0" or "-0" lose the sign.
TEST(Numbers, FixedDecimals) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {14.04, 1, "14.0"},     {-75.25, 5, "-75.25000"},
      {1899.96, 1, "1900.0"}, {115.5f, 1, "115.5"},
      {0.0, 0, "0"},          {2.5, 0, "2"},  // to even
      {-0.06, 1, "-0.1"},     {-0.04, 1, "0.0"},
      {-0.0, 1, "0.0"},                        // never "-0"
      {-0.4, 0, "0"},         {1e300, 1, ""},  // more digits than it takes: nothing
  };
  // 1e300 with a decimal needs far more than 64 characters, so to_chars fails and fixed returns an
  // empty string.
  for (const auto& c : cases) {
    EXPECT_EQ(text::fixed(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
  }
}

TEST(Numbers, Grouped) {
  const struct {
    long long value;
    const char* text;
  } cases[] = {{0, "0"},
               {999, "999"},
               {1000, "1,000"},
               {-999, "-999"},
               {-1000, "-1,000"},
               {-4000, "-4,000"},
               {100000, "100,000"},
               {1234567, "1,234,567"},
               {LLONG_MAX, "9,223,372,036,854,775,807"},
               {LLONG_MIN, "-9,223,372,036,854,775,808"}};
  // LLONG_MIN shows that the sign is taken off the printed digits rather than by negating the
  // value, which would overflow.
  for (const auto& c : cases) EXPECT_EQ(text::grouped(c.value), c.text) << c.value;
}

TEST(Numbers, GroupedWholeCutsTowardZero) {
  const std::pair<double, const char*> cases[] = {
      {12345.9, "12,345"}, {-750.7, "-750"}, {999.99, "999"},    {1000.0, "1,000"},
      {-0.5, "0"},         {0.0, "0"},       {-1000.2, "-1,000"}};
  // -0.5 truncates to zero, and grouped prints a zero long long without a sign.
  for (const auto& [value, text] : cases) EXPECT_EQ(text::grouped_whole(value), text) << value;
}

TEST(Numbers, PlainNumbersAndQuantities) {
  const std::pair<float, const char*>
      numbers[] =
          {
              {10.0f, "10"},    {4000.0f, "4,000"}, {0.0f, "0"},     {-1500.0f, "-1,500"},
              {2.5f, "2.5"},    {1.1f, "1.1"},      {0.25f, "0.25"}, {-2.5f, "-2.5"},
              {2.125f, "2.12"},  // at most two decimals, rounded to even from the exact value
          };
  // 2.125f is not whole. Neither "2.1" nor "2.12" reads back as 2.125, so the loop stops at its
  // two-decimal limit and keeps "2.12".
  for (const auto& [value, text] : numbers) EXPECT_EQ(text::plain_number(value), text) << value;
  const std::pair<float, const char*> degrees[] = {
      {1.0f, "1 degree"}, {2.5f, "2.5 degrees"}, {0.0f, "0 degrees"}, {9.0f, "9 degrees"}};
  for (const auto& [value, text] : degrees) {
    // Only exactly 1.0 drops the plural, so 0.0 gives "0 degrees".
    EXPECT_EQ(text::quantity(value, "degree"), text) << value;
  }
}

TEST(Numbers, DegreesAndMinutes) {
  const struct {
    float value;
    const char* sign;
    const char* text;
  } cases[] = {
      {40.633f, "\u00b0", "40\u00b038.0"},
      {73.773f, " ", "73 46.4"},
      {75.25f, " ", "75 15.0"},
      {39.8667f, " ", "39 52.0"},   // the start, as the OMEGA readout shows it
      {45.99999f, " ", "46 00.0"},  // 59.9994 minutes carry into the next degree
      {9.5f, " ", " 9 30.0"},       // one-digit degrees keep the width
      {38.0f, " ", "38 00.0"},
      {46.412f, " ", "46 24.7"},
  };
  // 40.633 times 600 is about 24379.8, which rounds to 24380 tenths: 40 degrees and 380 tenths,
  // printed "38.0". 45.99999 gives about 27599.99, which rounds to 27600, so the result is exactly
  // 46 degrees with "00.0".
  for (const auto& c : cases) {
    EXPECT_EQ(text::degrees_minutes(c.value, c.sign), c.text) << c.value;
  }
}

TEST(Numbers, CompassCourses) {
  const std::pair<float, const char*> cases[] = {{190.2f, "190"}, {5.0f, "005"},   {1.5f, "002"},
                                                 {0.4f, "360"},   {0.0f, "360"},   {360.0f, "360"},
                                                 {359.6f, "360"}, {359.4f, "359"}, {90.0f, "090"},
                                                 {-90.0f, "270"}, {725.0f, "005"}};
  // 0.4 rounds to 0 and 359.6 rounds to 360, which wraps to 0; both then become 360. For -90, %
  // keeps -90 and adding 360 gives 270. 725 leaves 5, printed "005".
  for (const auto& [course, text] : cases) EXPECT_EQ(text::compass(course), text) << course;
}

// A locale with a decimal comma (and a thousands point) must not reach the numbers.
TEST(Numbers, IgnoreTheLocalesDecimalComma) {
  const std::string locpath = console::testing::decimal_comma_locpath();
  if (locpath.empty()) GTEST_SKIP() << "localedef cannot build de_DE.UTF-8 here";
  // The current LC_NUMERIC name is copied before switching, because the string setlocale returns
  // can be overwritten by a later call.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  // LOCPATH tells the C library where to look for locale data, here the directory that
  // decimal_comma_locpath returned.
  setenv("LOCPATH", locpath.c_str(), 1);
  ASSERT_NE(std::setlocale(LC_NUMERIC, console::testing::kDecimalCommaLocale), nullptr);
  char with_comma[16];
  // snprintf follows LC_NUMERIC, so this control shows whether the comma locale really took
  // effect; it is checked only after the locale is restored.
  std::snprintf(with_comma, sizeof with_comma, "%.1f", 2.5);
  const std::string printed[] = {text::fixed(14.04, 1), text::plain_number(2.5f),
                                 text::grouped(4000), text::degrees_minutes(40.633f, " ")};
  // All values are captured first and the locale and LOCPATH are restored before any check, so the
  // rest of the run sees the saved locale whatever the results.
  std::setlocale(LC_NUMERIC, saved.c_str());
  unsetenv("LOCPATH");
  EXPECT_STREQ(with_comma, "2,5") << "the locale is not in effect";
  EXPECT_EQ(printed[0], "14.0");
  EXPECT_EQ(printed[1], "2.5");
  EXPECT_EQ(printed[2], "4,000");
  EXPECT_EQ(printed[3], "40 38.0");
}

}  // namespace

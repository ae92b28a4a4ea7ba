#include "console/number_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace console {
namespace {

struct FreeCase {
  float value;
  const char* text;
};

TEST(FreeFormat, WorkedExamplesAndEdges) {
  const FreeCase cases[] = {
      {350.0f, " 350 "},
      {-42.0f, "-42 "},
      {0.5f, " .5 "},
      {-12.34567f, "-12.34567 "},
      {0.0001234f, " .0001234 "},
      {12345678.0f, " 1.234568E+07 "},
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {1234567.0f, " 1234567 "},   // seven digits still fixed
      {10000000.0f, " 1E+07 "},    // n + e = 8: exponent form
      {0.00000001f, " 1E-08 "},    // e below -7
      {0.0000001f, " .0000001 "},  // e = -7 is still fixed
      {3050.0f, " 3050 "},
      {95.0f, " 95 "},
      {-5.0f, "-5 "},
      {2.5f, " 2.5 "},
      {1.0f / 3.0f, " .3333333 "},
      {2.0f / 3.0f, " .6666667 "},
      {9999999.5f, " 1E+07 "},  // the exact half rounds away from zero
      {-9999999.5f, "-1E+07 "},
      {123.456f, " 123.456 "},  // 123.4560012... rounds back to six digits
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_free(c.value), c.text) << "value " << c.value;
  }
}

struct UsingCase {
  const char* picture;
  float value;
  const char* text;
};

TEST(PictureFormat, WorkedExamplesAndEdges) {
  const UsingCase cases[] = {
      {"######", 195480.0f, "195480"},
      {"###", 63.0f, " 63"},
      {"##,###", 1900.0f, " 1,900"},
      {"##,###", 10500.0f, "10,500"},
      {"+###", -5.0f, "  -5"},
      {"+###", 12.0f, " +12"},
      {"##.#", 2.75f, " 2.8"},  // exact half away from zero
      {"##.#", 0.5f, " 0.5"},
      {"###.#", 112.7f, "112.7"},
      {"###", 0.0f, "  0"},
      {"+###", 0.0f, "  +0"},
      {"###", -120.0f, "%-120"},  // needs a fourth position for the sign
      {"###", -12.0f, "-12"},
      {"######", -1800.0f, " -1800"},
      {"##,###", 0.0f, "     0"},
      {"##,###", 999.0f, "   999"},
      {"##,###", 45000.0f, "45,000"},
      {"##.#", 52.0f, "52.0"},
      {"##.#", 7.4799995f, " 7.5"},
      {"##.#", 0.04f, " 0.0"},
      {"##.#", -0.04f, "-0.0"},  // a negative value keeps its sign when it rounds to zero
      {"+###", -0.4f, "  -0"},
      {"###.#", 999.9f, "999.9"},
      {"###.#", 999.96f, "%999.96"},  // rounding carries it out of the picture
      {"###", 1234.0f, "%1234"},
      {"###", 2.5f, "  3"},
      {"###", -2.5f, " -3"},
      {"###", 74.5f, " 75"},
      {"#####", 36481.0f, "36481"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_using(c.picture, c.value), c.text)
        << "value " << c.value << " through \"" << c.picture << "\"";
  }
}

// The number of significant digits of a float's exact expansion, as the C library writes it.
int exact_significant_digits(float value) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "%.150e", static_cast<double>(value));
  std::string mantissa(buf, std::string_view(buf).find('e'));
  mantissa.erase(mantissa.find_last_not_of('0') + 1);
  int digits = 0;
  for (char c : mantissa) digits += c >= '0' && c <= '9';
  return digits;
}

// The number of fraction digits of a float's exact expansion.
int exact_fraction_digits(float value) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.160f", static_cast<double>(value));
  std::string text(buf);
  text.erase(text.find_last_not_of('0') + 1);
  return static_cast<int>(text.size() - text.find('.') - 1);
}

// Both formats round the exact value of the float. Away from exact halves, where they round
// away from zero, that is what the C library's conversion gives too: compared over floats of
// every magnitude, from the smallest subnormal to the largest.
TEST(NumberFormats, RoundTheExactValueAcrossTheWholeRange) {
  std::vector<float> values;
  for (std::uint64_t bits = 1; bits < 0x7f800000u; bits += 0x000f4243u) {
    values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
  }
  std::mt19937 random(12345);
  for (int i = 0; i < 20000; ++i) {
    values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(random() % 0x7f800000u)));
  }
  for (float magnitude : values) {
    for (float value : {magnitude, -magnitude}) {
      if (exact_significant_digits(value) != 8) {  // 8 digits ending in 5 would be a half
        char want[64];
        std::snprintf(want, sizeof want, "%.6e", static_cast<double>(value));
        const std::string got = format_free(value);
        ASSERT_EQ(std::strtod(got.c_str(), nullptr), std::strtod(want, nullptr))
            << "free format of " << want << " gave '" << got << "'";
      }
      if (std::fabs(value) < 1e8f && exact_fraction_digits(value) != 4) {
        char want[64];
        std::snprintf(want, sizeof want, "%.3f", static_cast<double>(value));
        const std::string got = format_using("#########.###", value);
        ASSERT_EQ(std::strtod(got.c_str(), nullptr), std::strtod(want, nullptr))
            << "picture format of " << want << " gave '" << got << "'";
      }
    }
  }
}

}  // namespace
}  // namespace console

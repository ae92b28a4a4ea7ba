// libFuzzer target: the picture formatter with a picture and a value from the input. The
// first byte chooses between a picture of raw bytes and one spelt in the picture characters
// ("+" first, "#" and "," before the point, "#" after it); the next four bytes are the value's
// bits (every float, infinities and NaNs included); the rest is the picture. For the
// well-formed pictures the field is as wide as the picture, or marked "%" when the value does
// not fit, and its digits read back to the value rounded to the picture's decimals.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/number_format.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& picture, float value,
                       const std::string& field) {
  std::fprintf(stderr, "picture formatter: %s: picture \"%s\", value %.9g, field \"%s\"\n", what,
               picture.c_str(), static_cast<double>(value), field.c_str());
  std::abort();
}

// A well-formed picture from the bytes: an optional "+", then positions before the point
// ("#" or ","), an optional point and "#" after it.
std::string spelt_picture(const std::uint8_t* data, std::size_t size) {
  std::string picture;
  bool point = false;
  for (std::size_t i = 0; i < size && picture.size() < 40; ++i) {
    const std::uint8_t b = data[i];
    if (i == 0 && (b & 0x80)) picture += '+';
    if (!point && (b & 0x40) && i > 0) {
      picture += '.';
      point = true;
    }
    picture += !point && (b & 0x20) ? ',' : '#';
  }
  return picture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const bool spelt = (data[0] & 1) != 0;
  float value;
  std::memcpy(&value, data + 1, sizeof value);
  const std::uint8_t* rest = data + 5;
  const std::size_t rest_size = size - 5;
  if (!spelt) {
    // Any bytes at all: nothing may go wrong, whatever comes out.
    const std::string picture(reinterpret_cast<const char*>(rest), rest_size);
    (void)console::format_using(picture, value);
    return 0;
  }
  if (rest_size == 0) return 0;  // no picture at all
  const std::string picture = spelt_picture(rest, rest_size);
  const std::string field = console::format_using(picture, value);
  if (!field.empty() && field[0] == '%') return 0;  // too wide for the picture
  if (!std::isfinite(value)) fail("a value that is not finite fits", picture, value, field);
  if (field.size() != picture.size())
    fail("the field is not as wide as the picture", picture, value, field);

  // The digits, the sign and the point read back: within half a unit of the last decimal.
  std::string number;
  for (char c : field) {
    if (c != ' ' && c != ',') number += c;
  }
  const auto point = picture.find('.');
  const int decimals =
      point == std::string::npos ? 0 : static_cast<int>(picture.size() - point - 1);
  char* end = nullptr;
  const double back = std::strtod(number.c_str(), &end);
  if (number.empty() || *end != '\0') fail("the field is not a number", picture, value, field);
  const double error = std::fabs(back - static_cast<double>(value));
  // (The field is read back in double precision, which adds its own rounding.)
  if (error > 0.5 * std::pow(10.0, -decimals) + 1e-15 * std::fabs(back)) {
    fail("the field shows another number", picture, value, field);
  }
  if ((value < 0) != (number[0] == '-')) fail("the sign is wrong", picture, value, field);
  return 0;
}

#include "text/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace text {

std::string fixed(double value, int decimals) {
  char digits[64];
  const auto [end, error] =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
  if (error != std::errc()) return "";
  std::string result(digits, end);
  // A small negative value rounds to "-0.0"; the sign would only say which side of zero
  // the digits left out were on.
  if (result[0] == '-' && result.find_first_not_of("-0.") == std::string::npos) {
    result.erase(0, 1);
  }
  return result;
}

std::string grouped(long long value) {
  // The digits of the magnitude, counted without negating the value, which the most
  // negative number could not survive.
  std::string digits = std::to_string(value);
  const bool negative = value < 0;
  if (negative) digits.erase(0, 1);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), ",");
  }
  return (negative ? "-" : "") + digits;
}

std::string grouped_whole(double value) {
  return grouped(static_cast<long long>(std::trunc(value)));
}

std::string plain_number(float value) {
  if (value == std::trunc(value)) return grouped(static_cast<long long>(value));
  std::string text;
  for (int decimals = 1; decimals <= 2; ++decimals) {
    text = fixed(value, decimals);
    float back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    if (back == value) break;
  }
  return text;
}

std::string quantity(float value, std::string_view unit) {
  return plain_number(value) + " " + std::string(unit) + (value == 1.0f ? "" : "s");
}

std::string degrees_minutes(float value_deg, std::string_view degree_sign) {
  // Tenths of a minute counted in whole numbers, so that 59.96 minutes carries into the
  // next degree instead of printing as 60.0.
  const long tenths = std::lround(static_cast<double>(value_deg) * 600.0);
  std::string minutes = fixed(static_cast<double>(tenths % 600) / 10.0, 1);
  if (minutes.size() < 4) minutes.insert(0, 1, '0');
  std::string degrees = std::to_string(tenths / 600);
  if (degrees.size() < 2) degrees.insert(0, 1, ' ');
  return degrees + std::string(degree_sign) + minutes;
}

std::string compass(float course_deg) {
  long whole = std::lround(course_deg);
  whole %= 360;
  if (whole <= 0) whole += 360;
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03ld", whole);
  return digits;
}

}  // namespace text

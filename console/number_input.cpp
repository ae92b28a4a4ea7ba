/*
 * Checks a typed line against the number syntax by stepping an index through it, then converts
 * only the checked span with strtof, so strtof never sees the blanks around the number.
 */
#include "console/number_input.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace console {

std::optional<float> parse_typed_number(std::string_view line) {
  std::size_t i = 0;
  const auto skip_blanks = [&] {
    while (i < line.size() && line[i] == ' ') ++i;
  };
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    return i - start;
  };
  skip_blanks();
  if (i == line.size()) return 0.0f;
  const std::size_t start = i;
  if (line[i] == '+' || line[i] == '-') ++i;
  std::size_t mantissa_digits = digits();
  if (i < line.size() && line[i] == '.') {
    ++i;
    mantissa_digits += digits();
  }
  // A sign or a point alone, such as "-" or ".", has no digits and is rejected; "5." and ".5"
  // pass.
  if (mantissa_digits == 0) return std::nullopt;
  if (i < line.size() && (line[i] == 'E' || line[i] == 'e')) {
    ++i;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) ++i;
    if (digits() == 0) return std::nullopt;
  }
  const std::size_t end = i;
  skip_blanks();
  if (i != line.size()) return std::nullopt;

  const std::string number(line.substr(start, end - start));
  errno = 0;
  const float value = std::strtof(number.c_str(), nullptr);
  // A value too large comes back from strtof as infinity, and it is refused here.
  if (std::isinf(value)) return std::nullopt;  // does not fit a single-precision number
  return value;
}

}  // namespace console

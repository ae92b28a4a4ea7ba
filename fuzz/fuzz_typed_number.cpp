// libFuzzer target: the typed-number parser on any line. A line it takes gives a finite
// number, a blank line gives 0, and the number printed in the free format reads back to
// within the seven digits that format keeps.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console/number_format.h"
#include "console/number_input.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view line) {
  std::fprintf(stderr, "typed-number parser: %s for the line \"%.*s\"\n", what,
               static_cast<int>(line.size()), line.data());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const auto value = console::parse_typed_number(line);
  if (line.find_first_not_of(' ') == std::string_view::npos) {
    if (!value || *value != 0.0f) fail("a blank line is not 0", line);
    return 0;
  }
  if (!value) return 0;
  if (!std::isfinite(*value)) fail("a number that is not finite", line);

  // Seven significant digits: within half a unit of the seventh digit, plus the rounding of
  // the number read back to single precision (half a unit in the last place, 2^-24 of it, or
  // the spacing of the smallest numbers).
  const std::string printed = console::format_free(*value);
  const auto back = console::parse_typed_number(printed);
  if (!back) fail("the free format of the number does not read back", line);
  const double magnitude = std::fabs(static_cast<double>(*value));
  const double error = std::fabs(static_cast<double>(*back) - static_cast<double>(*value));
  if (error > 5e-7 * magnitude + 0x1.0p-24 * 1.000001 * magnitude + 1.5e-45) {
    fail("the free format of the number reads back as another number", line);
  }
  return 0;
}

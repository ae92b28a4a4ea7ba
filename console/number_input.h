#pragma once
// Reading a typed line as a number: optional blanks, a sign, digits with at most one point,
// an optional exponent, optional blanks. An empty line is 0. Anything else, or a value too
// large for a single-precision number, is not a number.

#include <optional>
#include <string_view>

namespace console {

std::optional<float> parse_typed_number(std::string_view line);

}  // namespace console

#pragma once
// Numbers as the chart, the help pages and the landing report print them. None depends on the
// locale: the programs print after setlocale(), and a decimal comma must not creep in.

#include <string>
#include <string_view>

namespace text {

// `value` with `decimals` digits after a '.'; never "-0" (a small negative value that rounds
// to zero loses its sign). Empty when the digits do not fit in 64 characters.
std::string fixed(double value, int decimals);

// A whole number with thousands separated by commas: 4000 -> "4,000", -750 -> "-750".
std::string grouped(long long value);
// The whole part of `value` (cut toward zero), grouped: 12345.9 -> "12,345", -0.5 -> "0".
std::string grouped_whole(double value);

// A float as a reader writes it: whole numbers without a fraction ("10", "4,000"), others
// with the fewest decimals, at most two, that give the value back ("2.5").
std::string plain_number(float value);

// A number of a unit, the unit's plural but for exactly one: "1 degree", "2.5 degrees".
std::string quantity(float value, std::string_view unit);

// Degrees and minutes to a tenth, as the OMEGA readout shows them: "40°38.0" with "°" as
// `degree_sign`, "40 38.0" with a blank. The degrees take two cells; 59.96 minutes carry
// into the next degree.
std::string degrees_minutes(float value_deg, std::string_view degree_sign);

// A course as a compass shows it, rounded to a whole degree, 001 to 360.
std::string compass(float course_deg);

}  // namespace text

#pragma once
// The two ways numbers reach the screen: the free format (a leading blank or minus sign,
// seven significant digits, a trailing blank) and picture formats such as "##,###" or "+###".
// Exact halves round away from zero, judged on the exact single-precision value.

#include <string>
#include <string_view>

namespace console {

// The free number format, including its leading sign position and trailing blank.
std::string format_free(float value);

// `value` through a picture made of '#', ',', '.' and a leading '+'. A value too wide for the
// picture comes out as '%' followed by the free format without its blanks (wider than the
// picture, so it overwrites whatever follows the field on the screen).
std::string format_using(std::string_view picture, float value);

}  // namespace console

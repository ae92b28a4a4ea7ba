#pragma once
// Small drawing helpers over the bound console.

#include <string_view>

namespace depart {

// locate(row, column), then print_text(text, line_end); screen rows and columns from 1,
// given as the whole-numbered quantities of the state.
void print_at(float row, float column, std::string_view text, bool line_end = false);

}  // namespace depart

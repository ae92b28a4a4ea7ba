/*
 * Rounds the float row and column to the nearest whole number, so state values such as lights_row
 * + 1 locate exactly, then prints.
 */
#include "depart/draw.h"

#include <cmath>

#include "depart/state.h"

namespace depart {

void print_at(float row, float column, std::string_view text, bool line_end) {
  con().locate(static_cast<int>(std::lround(row)), static_cast<int>(std::lround(column)));
  con().print_text(text, line_end);
}

}  // namespace depart

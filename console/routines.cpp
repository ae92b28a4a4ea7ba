/*
 * Prints readout fields through the console's picture formatting in reverse video, and passes the
 * briefing's delay to the console.
 */
#include "console/routines.h"

#include <cmath>

namespace console {

void FieldPrinter::print_field(Console& console) const {
  // Stored positions count from 0 and are rounded to the nearest integer, so a row of 4.6 lands on
  // screen row 6.
  console.locate(static_cast<int>(std::lround(field_row + 1.0f)),
                 static_cast<int>(std::lround(field_col + 1.0f)));
  console.set_color(0, 7);
  console.print_text("", false);
  console.print_using(field_format, field_value);
  console.print_text("", true);
  console.set_color(7, 0);
}

void FieldPrinter::print_field(Console& console, float row, float col, std::string_view format,
                               float value) {
  field_row = row;
  field_col = col;
  field_format = std::string(format);
  field_value = value;
  print_field(console);
}

void delay_loop(Console& console, float delay_count) {
  console.pause_passes(delay_count);
}

}  // namespace console

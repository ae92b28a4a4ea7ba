#pragma once
// Routines both programs share on top of the console: the readout field printer and the
// delay loop of the briefing.

#include <string>
#include <string_view>

#include "console/console.h"

namespace console {

// A numeric readout: a reverse-video field printed through a picture. The four quantities
// keep their values between calls, so a caller may leave one as the previous call set it
// (the compass and airspeed readouts reuse the picture of the field before them).
struct FieldPrinter {
  float field_row = 0;  // screen row counted from 0
  float field_col = 0;  // screen column counted from 0
  std::string field_format;
  float field_value = 0;

  // Prints the field with the quantities as they stand. Leaves the cursor at column 1 of the
  // row below the field and the colour pair normal.
  void print_field(Console& console) const;
  // Sets all four quantities, then prints.
  void print_field(Console& console, float row, float col, std::string_view format, float value);
};

// Counts `delay_count` passes of an empty loop; one pass lasts a millisecond.
void delay_loop(Console& console, float delay_count);

}  // namespace console

/*
 * Ends a failed takeoff. Rows 11 to 23 are blanked in reverse colours, then the heading and one
 * cause are printed, and the closing line follows in normal colours before the program ends. The
 * cause texts print in the reverse colours still set by the blanking loop.
 */
#include "depart/failure.h"

#include <cmath>
#include <string_view>

#include "depart/draw.h"
#include "depart/state.h"
#include "depart/tables.h"

namespace depart {

namespace {

void print_line(std::string_view text) {
  con().print_text(text, true);
}

void tail_strike_texts() {
  print_line(" YOU PULLED BACK ON THE STICK AT TOO SLOW A SPEED, OR YOU");
  print_line(" PULLED BACK THE STICK TOO FAR WHEN AT PROPER SPEED.");
  print_line(" AS A RESULT THE TAIL END OF THE FUSELAGE SCRAPED THE RUNWAY");
  print_line(" AND THE AIRCRAFT SPUN OUT OF CONTROL.");
}

void off_the_side_texts() {
  print_line(" YOU FAILED TO STAY WITHIN THE RUNWAY BOUNDARIES.");
  print_line(" AS A RESULT YOU VEERED OFF THE RUNWAY AND COLLIDED WITH");
  print_line(" THE RUNWAY LIGHTS.");
}

void past_the_end_texts() {
  const State& s = state();
  print_line(" YOU RAN OUT OF RUNWAY. AS A RESULT YOU ROLLED INTO THE ");
  con().print_text(" MARSHLANDS LOCATED", false);
  // Whole feet past the end: 10,873.6 feet rolled gives 10,873 - 10,500 = 373.
  con().print_number(std::trunc(s.runway_dist_ft) - kRunwayLengthFt, false);
  print_line("FEET PAST THE END OF THE RUNWAY.");
  // flaps_lowered is only ever set on the ground, so an unset flag adds the lift note.
  if (!s.flaps_lowered) {
    print_line("");
    print_line("");
    print_line(" YOU FORGOT TO LOWER THE FLAPS.");
    print_line(" AS A RESULT THE AIRCRAFT COULD NOT DEVELOP SUFFICIENT LIFT.");
  }
}

}  // namespace

void show_takeoff_failure() {
  const State& s = state();
  console::Console& c = con();
  for (int row = 11; row <= 23; ++row) {
    c.locate(row, 1);
    c.set_color(0, 7);
    c.print_text(spaces(80), false);
  }
  print_at(11, 30, kTakeoffFailedHeading, true);
  print_line("");
  print_line("");
  // A tail strike is tested first. Otherwise any distance beyond the runway's length counts as
  // past the end, and everything else as off the side.
  if (s.failure_kind == kTailStrike) {
    tail_strike_texts();
  } else if (s.runway_dist_ft > kRunwayLengthFt) {
    past_the_end_texts();
  } else {
    off_the_side_texts();
  }
  c.locate(20, 35);
  // Normal colours for the closing line, after the reverse-video field.
  c.set_color(7, 0);
  c.print_text("END OF PROGRAM", false);
  c.end_program();
}

}  // namespace depart

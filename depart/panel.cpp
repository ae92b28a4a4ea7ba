/*
 * Draws the takeoff panel. Fixed label rows are built from numbered label pieces and blank gaps,
 * and the readouts and scales are rewritten each cycle. Start-up prints the labels once.
 * draw_lever_labels can also be called alone, and once airborne it redraws only the three lever
 * rows. update_takeoff_readouts rewrites every value through the state's persistent field printer,
 * draws the scales as reverse-video columns with a ">" marker, and on the ground moves the
 * aircraft arrow.
 */
#include "depart/panel.h"

#include <initializer_list>
#include <string>

#include "console/cp437.h"
#include "depart/draw.h"
#include "depart/runway_view.h"
#include "depart/state.h"
#include "depart/tables.h"

namespace depart {

namespace {

// One panel row: label pieces printed one after another, the last with a line end.
struct Piece {
  int label;   // index into the labels, or -1 for blanks
  int blanks;  // number of blanks when label is -1
};

// Locates once, then prints the pieces one after another, so each column follows from the widths
// before it; only the final piece ends the line.
void print_label_row(int row, int column, std::initializer_list<Piece> pieces) {
  con().locate(row, column);
  std::size_t n = 0;
  for (const Piece& piece : pieces) {
    // n counts the pieces printed so far, so last is true on the final piece only; three pieces
    // print with line ends false, false, true.
    const bool last = ++n == pieces.size();
    if (piece.label >= 0) {
      con().print_text(panel_label(piece.label), last);
    } else {
      con().print_text(spaces(piece.blanks), last);
    }
  }
}

// A gap of n spaces, told apart from a label by the index -1.
constexpr Piece blanks(int n) {
  return Piece{-1, n};
}
constexpr Piece label(int index) {
  return Piece{index, 0};
}

// A scale of reverse-video cells in one column with ">" on the marked row; the colours stay
// reverse afterwards.
void draw_scale(int column, int first_row, int last_row, float position) {
  for (int row = first_row; row <= last_row; ++row) {
    con().locate(row, column);
    con().set_color(0, 7);
    con().print_text(" ", true);
  }
  // Lever positions hold the marker row less one, so +1 gives the screen row. For example,
  // throttle idle 6 puts ">" on row 7 of rows 2 to 8.
  print_at(position + 1, static_cast<float>(column), ">", true);
}

void draw_tick(int row, int column) {
  con().locate(row, column);
  // The tick is the code-page-437 horizontal box character.
  con().print_text(std::string(1, static_cast<char>(console::kBoxHorizontal)), true);
}

}  // namespace

void draw_takeoff_panel() {
  print_label_row(1, 4,
                  {label(0), blanks(4), label(5), blanks(3), label(9), blanks(12), label(20)});
  draw_lever_labels();
}

void draw_lever_labels() {
  print_label_row(11, 60, {label(13), blanks(3), label(16), blanks(2), label(29)});
  print_label_row(12, 62, {label(14), blanks(6), label(14), blanks(6), label(30)});
  print_label_row(14, 62, {label(15), blanks(4), label(15), blanks(4), label(31)});
  // Once airborne, the ground-only rows 2 to 8 and their tick marks are no longer redrawn.
  if (state().airborne) return;
  print_label_row(2, 14, {label(6), blanks(6), label(10), blanks(6)});
  print_label_row(2, 69, {label(28)});
  print_label_row(3, 2, {label(1), blanks(4), label(2), blanks(37), label(23)});
  print_label_row(4, 23,
                  {label(11), blanks(13), label(21), blanks(2), label(24), blanks(2), label(26)});
  print_label_row(5, 1, {label(3)});
  print_label_row(6, 40, {label(22), blanks(6), label(25), blanks(5), label(27)});
  print_label_row(7, 1, {label(4), blanks(10), label(7), blanks(3), label(12), blanks(7)});
  print_label_row(8, 14, {label(8)});
  // The ticks stand just right of the throttle scale (column 12, rows 2 to 8) and the pitch scale
  // (column 21, rows 2 to 4).
  for (int row = 2; row <= 8; ++row) draw_tick(row, 13);
  for (int row = 2; row <= 4; ++row) draw_tick(row, 22);
}

void update_takeoff_readouts() {
  State& s = state();
  console::Console& c = con();
  s.field.print_field(c, 1, 0, "######", s.fuel_lb);
  s.field.print_field(c, 1, 7, "###", s.fuel_pct);
  s.field.print_field(c, 1, 39, "###", s.heading_deg);
  s.field.print_field(c, 4, 39, "###", s.airspeed_kt);
  s.field.print_field(c, 4, 46, "######", s.vertical_speed_fpm);
  s.field.print_field(c, 4, 55, "##,###", s.altitude_ft);
  s.field.print_field(c, 5, 0, "###", s.vhf_readout);

  // Throttle marker rows: MAX 1 gives row 2, climb 4 gives row 5, idle 6 gives row 7.
  draw_scale(12, 2, 8, s.throttle_pos);
  // Pitch marker 1, 2 or 3 lands on row 2, 3 or 4.
  draw_scale(21, 2, 4, s.pitch_marker);
  s.field.print_field(c, 5, 20, "+###", s.pitch_deg);

  if (!s.lever_display_hidden) {
    draw_scale(60, 12, 14, s.flaps_pos);
    draw_scale(68, 12, 14, s.wheels_pos);
    draw_scale(76, 12, 14, s.brake_pos);
    // Back to normal colours after the reverse-video lever scales.
    c.set_color(7, 0);
  }
  // On the ground the arrow is redrawn each cycle to follow symbol_col.
  if (!s.airborne) draw_aircraft_symbol();
}

}  // namespace depart

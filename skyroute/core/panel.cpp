#include "skyroute/core/panel.h"

#include <cmath>
#include <string>

#include "console/cp437.h"
#include "skyroute/approach/ils_pointer.h"
#include "skyroute/core/state.h"

namespace skyroute {

namespace {

std::string chars(int count, console::Cp437 code) {
  return std::string(static_cast<std::size_t>(count), static_cast<char>(code));
}

void put(int row, int column, const std::string& text, bool line_end) {
  con().locate(row, column);
  con().print_text(text, line_end);
}

// A box of 17 columns: corners and 15 lines.
std::string box_top() {
  return chars(1, console::kBoxDownRight) + chars(15, console::kBoxHorizontal) +
         chars(1, console::kBoxDownLeft);
}
std::string box_bottom() {
  return chars(1, console::kBoxUpRight) + chars(15, console::kBoxHorizontal) +
         chars(1, console::kBoxUpLeft);
}

// A column of one-cell markers drawn in reverse, then the marker itself on row value + 1.
void marker_scale(int first_row, int last_row, int column, float value, bool marker_line_end) {
  console::Console& c = con();
  for (int row = first_row; row <= last_row; ++row) {
    c.locate(row, column);
    c.set_color(0, 7);
    c.print_text(" ", true);
  }
  c.locate(whole(value) + 1, column);
  c.print_text(">", marker_line_end);
}

// The field printer keeps its picture between calls; a readout that passes no picture reuses
// the one of the field before it.
void field_same_picture(float row, float col, float value) {
  State& s = state();
  s.field.field_row = row;
  s.field.field_col = col;
  s.field.field_value = value;
  s.field.print_field(con());
}

void field(float row, float col, const char* picture, float value) {
  state().field.print_field(con(), row, col, picture, value);
}

}  // namespace

void draw_panel() {
  State& s = state();
  console::Console& c = con();
  const auto& label = s.panel_label;
  const auto& sp = s.spaces;
  const std::string vertical = chars(1, console::kBoxVertical);
  const std::string horizontal = chars(1, console::kBoxHorizontal);

  put(1, 4, label[0] + sp[4] + label[5] + sp[3] + label[9] + sp[12] + label[20], true);
  put(10, 55, label[13] + sp[3] + label[16], true);
  put(11, 57, label[14] + sp[6] + label[14], true);
  put(13, 57, label[15] + sp[5] + label[15], true);
  put(2, 14, label[6] + sp[6] + label[10] + sp[6], true);
  put(2, 69, label[28], true);
  put(3, 2, label[1] + sp[4] + label[2] + sp[25] + sp[12] + label[23], true);
  put(4, 23, label[11] + sp[13] + label[21] + sp[2] + label[24] + sp[2] + label[26], true);
  put(5, 1, label[3], true);
  put(6, 40, label[22] + sp[6] + label[25] + sp[5] + label[27], true);
  put(7, 1, label[4] + sp[10] + label[7] + sp[3] + label[12] + sp[7], true);
  put(8, 14, label[8], true);
  put(4, 69, "VLF OMEGA", true);
  put(5, 66, "LAT", true);
  put(6, 65, "LONG", true);

  // The rudder scale: dots two columns apart, the centre bar in column 41.
  put(7, 33, ". . . . | . . . .", true);
  put(9, 40, "RUD", true);
  // The VOR and DME box.
  put(10, 33, box_top(), true);
  for (int row = 11; row <= 23; ++row) put(row, 33, vertical, false);
  for (int row = 11; row <= 23; ++row) put(row, 49, vertical, false);
  put(24, 33, box_bottom(), false);
  put(11, 40, "VOR", true);
  put(12, 45, label[4], true);
  put(15, 39, "RANGE", true);
  put(17, 36, ".....:.....", true);
  put(20, 39, "RADIAL", true);
  put(22, 40, "DME", true);
  put(23, 45, "NM", false);

  // Throttle and pitch scales.
  for (int row = 2; row <= 8; ++row) put(row, 13, horizontal, true);
  for (int row = 2; row <= 4; ++row) put(row, 22, horizontal, true);

  // The ILS box, its label and the MARKER light.
  put(15, 1, box_top(), true);
  for (int row = 16; row <= 22; ++row) put(row, 1, vertical, false);
  for (int row = 16; row <= 22; ++row) put(row, 17, vertical, false);
  put(23, 1, box_bottom(), false);
  put(14, 8, "ILS", true);
  put(18, 20, "MARKER", true);
  put(19, 21, ">  <", true);

  s.loc_needle = 0.0f;
  s.gs_needle = 0.0f;
  draw_ils_pointers();

  // The radar altimeter window stays blank until the final approach.
  c.set_color(0, 7);
  put(11, 7, sp[5], true);
  c.set_color(7, 0);
  put(10, 5, "RADAR ALT" + sp[6] + "STALL", true);
  put(11, 19, ">     <", true);
}

void update_readouts() {
  State& s = state();
  console::Console& c = con();

  // Rudder arrow under the rudder scale.
  c.locate(8, 33);
  c.set_color(0, 7);
  c.print_text(s.spaces[17], true);
  c.locate(8, whole(s.rudder_col) + 1);
  c.print_text(chars(1, console::kArrowUp), true);
  c.set_color(7, 0);

  field(1, 0, "######", s.fuel_lb);
  field(1, 7, "###", s.fuel_pct);
  field_same_picture(1, 39, s.heading_deg);
  field_same_picture(4, 39, s.airspeed_kt);
  field(4, 46, "######", s.vertical_speed_fpm);
  field(4, 55, "##,###", s.altitude_ft);
  field(5, 0, "###", s.vhf_readout);
  if (s.approach_mode == 1.0f) field(10, 6, "#####", s.altitude_ft);

  s.clock_text = c.read_clock();
  put(1, 67, s.clock_text, true);

  marker_scale(2, 8, 12, s.throttle_pos, false);
  marker_scale(2, 4, 21, s.pitch_marker, true);
  field(4, 19, "+###", s.pitch_deg);

  // The STALL window flashes while the warning is on: reverse one cycle, normal the next.
  if (s.stall_flag == 0.0f) {
    s.stall_fg = 7.0f;
    s.stall_bg = 0.0f;
  } else if (s.stall_fg == 7.0f) {
    s.stall_fg = 0.0f;
    s.stall_bg = 7.0f;
  } else {
    s.stall_fg = 7.0f;
    s.stall_bg = 0.0f;
  }
  if (s.on_ground == 0.0f) {
    c.set_color(whole(s.stall_fg), whole(s.stall_bg));
    put(11, 20, s.spaces[5], true);
  }

  marker_scale(11, 13, 55, s.flaps_pos, true);
  marker_scale(11, 13, 63, s.wheels_pos, true);

  // On final approach the OMEGA and VOR readouts keep what they showed last.
  if (s.approach_mode == 1.0f) return;
  field(4, 69, "###", s.omega_lat_deg);
  field(4, 73, "##.#", s.omega_lat_min);
  field(5, 69, "###", s.omega_long_deg);
  field(5, 73, "##.#", s.omega_long_min);
  put(5, 79, "N", true);
  put(6, 79, "W", true);

  field(11, 38, "###.#", s.vor_freq_set_mhz);
  c.locate(14, 40);
  c.set_color(0, 7);
  c.print_text(s.vor_flag, true);
  c.set_color(7, 0);
  field(18, 39, "###", s.vor_radial_deg);
  field(22, 38, "###.#", s.dme_nm);

  // The course deviation bar, with its arrow only while a station is received.
  c.locate(18, 35);
  c.set_color(0, 7);
  c.print_text(s.spaces[13], true);
  if (s.vor_flag != "OUT ") {
    c.locate(18, whole(s.cdi_col) + 1);
    c.print_text(chars(1, console::kArrowUp), true);
  }
}

}  // namespace skyroute

/*
 * Prepares a flight before its first cycle. start_up resets the whole state, seeds the weather
 * from the clock, fills the runway-picture, station, label and space tables, puts the aircraft in
 * its climb-out state and draws the fixed panel. The order matters: draw_panel prints the labels
 * and the space strings, so the tables must be filled before it. The clock reading taken just
 * before the panel is drawn is the point from which the first time step is measured.
 */
#include "skyroute/core/startup.h"

#include <cmath>
#include <string>

#include "console/clock.h"
#include "skyroute/approach/runway.h"
#include "skyroute/core/panel.h"
#include "skyroute/core/state.h"
#include "skyroute/core/stations.h"

namespace skyroute {

namespace {

// Labels 17-19 are part of the list but never printed.
constexpr const char* kPanelLabelTexts[kPanelLabels] = {
    "FUEL",    "LBS",      "%",   "VHF",   "MHZ",   "THRUST", "MAX",      "IDLE", "REV",  "PITCH",
    " +",      " -",       "DEG", "FLAPS", "UP",    "DWN",    "WHEELS",   "UP",   "MID",  "DOWN",
    "COMPASS", "AIRSPEED", "KTS", " VERT", "SPEED", "FPM",    "ALTITUDE", "FEET", "CLOCK"};

}  // namespace

void draw_weather() {
  State& s = state();
  console::Console& c = con();
  // The seconds of the clock decide the weather: one of 60 seeds, 0 to 590.
  const std::string clock = c.read_clock();
  // Characters 6 and 7 of the clock text are the seconds digits: "4" and "7" give 47 and the seed
  // 470.
  const int seconds = (clock[6] - '0') * 10 + (clock[7] - '0');
  c.seed_random(10 * seconds);

  float sign = 1.0f;
  if (c.random_unit() <= 0.5f) sign = -1.0f;
  // The crosswind's size lies between 5 and 15 knots, and a separate draw picks its side.
  s.crosswind_kt = (10.0f * c.random_unit() + 5.0f) * sign;

  for (int band = 0; band <= 7; ++band) {
    s.wind_dir_deg[band] = std::trunc(359.0f * c.random_unit() + 1.0f);
  }
  // The high bands blow from the west, and keep their fraction.
  for (int band = 8; band <= 10; ++band) {
    s.wind_dir_deg[band] = 90.0f * c.random_unit() + 225.0f;
  }
  // No wind below 4,000 feet; each band above is up to 25 knots stronger than the one below.
  float base = 0.0f;
  for (int band = 1; band <= 10; ++band) {
    // Band n gets 25 × (n − 1) knots plus up to 25 more, so band 3 has 50 to 75 knots. Band 0
    // keeps the value State{} gave it.
    s.wind_speed_kt[band] = 25.0f * c.random_unit() + base;
    base += 25.0f;
  }
}

void build_tables() {
  State& s = state();
  s.runway_picture[0] = std::string(31, '-');
  s.runway_picture[1] = std::string(13, ' ') + ".   ." + std::string(13, ' ');
  s.runway_picture[2] = std::string(11, ' ') + ".       .";
  s.runway_picture[3] = std::string(9, ' ') + std::string(13, '-');
  // Each station's fields are copied into parallel state arrays that share the station's index.
  for (int i = 0; i < kStations; ++i) {
    s.vor_freq_mhz[i] = kStationTable[i].freq_mhz;
    s.vor_lat_deg[i] = kStationTable[i].lat_deg;
    s.vor_long_deg[i] = kStationTable[i].long_deg;
    s.ils_radial_deg[i] = kStationTable[i].ils_radial_deg;
    s.runway_heading_deg[i] = kStationTable[i].runway_heading_deg;
  }
  for (int i = 0; i < kPanelLabels; ++i) s.panel_label[i] = kPanelLabelTexts[i];
  // spaces[n] holds n blanks, so spaces[16] erases a 16-column field. spaces[0] is not filled.
  for (std::size_t n = 1; n < s.spaces.size(); ++n) s.spaces[n] = std::string(n, ' ');
}

void set_initial_state() {
  State& s = state();
  s.approach_mode = 0.0f;
  s.on_ground = 0.0f;
  s.stall_flag = 0.0f;
  s.ils_captured = 0.0f;
  s.radial_sync_request = 0.0f;
  s.reverse_started = 0.0f;
  s.go_around_mode = 0.0f;
  s.fix_segment_flag = 0.0f;

  s.fuel_lb = kStartFuelLb;
  s.fuel_pct = 63.0f;
  s.heading_deg = 75.0f;
  s.airspeed_kt = 380.0f;
  s.vertical_speed_fpm = 6704.0f;
  s.altitude_ft = 1900.0f;
  s.vhf_readout = 77.0f;
  s.throttle_pos = kThrottleClimb;
  s.pitch_deg = 10.0f;
  s.pitch_marker = 1.0f;
  s.flaps_pos = kUp;
  s.wheels_pos = kUp;
  s.rudder_pos = 0.0f;
  s.rudder_col = 40.0f;
  s.prev_airspeed_kt = 380.0f;
  s.prev_pitch_deg = 10.0f;
  s.prev_heading_deg = 75.0f;
  s.prev_altitude_ft = 1900.0f;
  s.omega_lat_deg = kStartOmegaLatDeg;
  s.omega_lat_min = kStartOmegaLatMin;
  s.omega_long_deg = kStartOmegaLongDeg;
  s.omega_long_min = kStartOmegaLongMin;
  // The step, fix and dead-reckoning positions all start at the same point.
  s.step_lat_deg = s.fix_lat_deg = s.dr_lat_deg = kStartLatDeg;
  s.step_long_deg = s.fix_long_deg = s.dr_long_deg = kStartLongDeg;
  s.vor_freq_set_mhz = 0.0f;
  s.vor_flag = "OUT ";
  s.vor_radial_deg = 0.0f;
  s.dme_nm = 999.9f;
  s.loc_needle_prev = 0.0f;
  s.gs_needle_prev = 0.0f;
  // Starting well beyond the threshold distance lets draw_ils_pointers draw the centred needles
  // when the panel is first drawn.
  s.prev_runway_dist_ft = kApproachEntryDistFt;
  s.prev_lateral_offset_ft = 0.0f;
  s.lateral_needle_col = 64.0f;
}

void start_up() {
  console::Console& c = con();
  // Assigning a fresh State clears everything left by an earlier flight before any table is
  // filled.
  state() = State{};
  State& s = state();
  c.function_key_line_off();
  c.keyboard_locks_on();
  c.clear_screen();
  s.deg_per_rad = 57.2958f;
  draw_weather();
  build_tables();
  set_initial_state();
  s.clock_text = c.read_clock();
  s.clock_s = console::clock_to_seconds(s.clock_text);
  s.last_cycle_clock_s = s.clock_s;
  // last_cycle_clock_s and fix_clock_s both start at this reading, so the first time step's dt_s
  // also covers the time spent drawing the panel.
  s.fix_clock_s = s.clock_s;
  draw_panel();
}

}  // namespace skyroute

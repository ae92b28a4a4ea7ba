#pragma once
// SKYROUTE's one state: the aircraft, the controls, the receivers, the weather, the approach
// display, the mode flags, the end of the flight and the timing. Every routine of the program
// reads and writes it directly. A default-constructed State is the state before start-up:
// every number 0, every text empty; the start-up gives the quantities their start values.
//
// Every number is single precision. Flags hold 0 or 1. Lever positions hold the screen row of
// their marker less one (kUp, kDown and the throttle's stops below; pitch marker 1 nose up,
// 2 level, 3 nose down).

#include <array>
#include <string>

#include "console/console.h"
#include "console/routines.h"

namespace skyroute {

inline constexpr int kStations = 16;
inline constexpr int kWindBands = 11;  // bands of 4,000 feet; band 10 is 40,000 feet and above
inline constexpr int kPanelLabels = 29;

// Lever positions the steps compare with (see the fields below).
inline constexpr float kUp = 10;    // flaps, wheels
inline constexpr float kDown = 12;  // flaps, wheels
inline constexpr float kThrottleMax = 1;
inline constexpr float kThrottleClimb = 4;  // climb thrust, as DEPART hands over
inline constexpr float kThrottleIdle = 6;
inline constexpr float kThrottleReverse = 7;

struct State {
  // ---- Aircraft
  float fuel_lb = 0;             // fuel on board, pounds, never below 0
  float fuel_pct = 0;            // fuel as per cent of 312,000 pounds (fuel_lb / 3120)
  float heading_deg = 0;         // compass heading, degrees, 0 to below 360
  float airspeed_kt = 0;         // airspeed, knots
  float vertical_speed_fpm = 0;  // vertical speed, feet per minute, positive upward
  float altitude_ft = 0;         // altitude above the runway, feet, 0 to 45,000

  // ---- Controls
  float throttle_pos = 0;  // kThrottleMax .. kThrottleIdle, kThrottleReverse; marker row + 1
  float pitch_deg = 0;     // pitch attitude, degrees, -40 to +40
  float pitch_marker = 0;  // 1 nose up, 2 level, 3 nose down; marker on row pitch_marker + 1
  float flaps_pos = 0;     // kUp or kDown
  float wheels_pos = 0;    // landing gear, kUp or kDown
  float rudder_pos = 0;    // rudder, -4 (left) .. +4 (right), 0 centred
  float rudder_col = 0;    // screen column from 0 of the rudder arrow: 40 + 2 × rudder_pos

  // ---- VOR receiver and DME
  float vor_freq_set_mhz = 0;          // tuned frequency, MHz; 0 = none
  float vor_radial_deg = 0;            // selected radial (course), degrees
  std::string vor_flag;                // " TO ", "FROM" or "OUT " (no usable station)
  float dme_nm = 0;                    // distance to the tuned station, NM; 999.9 when none
  float cdi_col = 0;                   // screen column from 0 of the deviation arrow, 34..46
  float course_dev_deg = 0;            // radial minus selected radial (or reciprocal), -180..180
  float saved_radial_deg = 0;          // selected radial held while its reciprocal is used
  float tuned_ils_radial_deg = 0;      // ILS radial of the station tuned in the last VOR step
  float tuned_runway_heading_deg = 0;  // runway heading of that station; the approach flies it

  // ---- OMEGA position and navigation
  float omega_lat_deg = 0;            // shown latitude, whole degrees
  float omega_lat_min = 0;            // shown latitude, minutes
  float omega_long_deg = 0;           // shown longitude, whole degrees
  float omega_long_min = 0;           // shown longitude, minutes
  std::array<float, 8> omega_calc{};  // OMEGA values of the last new position, indexes 4..7
  float step_lat_deg = 0;             // start position of the last position advance, degrees north
  float step_long_deg = 0;            // the same, degrees west
  float fix_lat_deg = 0;              // position at the last fix, degrees north
  float fix_long_deg = 0;             // position at the last fix, degrees west
  float dr_lat_deg = 0;        // present position, advanced every cruise cycle, degrees north
  float dr_long_deg = 0;       // present position, degrees west
  float fix_clock_s = 0;       // clock_s at the last fix (start of the steady segment)
  float prev_airspeed_kt = 0;  // the four flight values at the end of the previous cycle
  float prev_pitch_deg = 0;
  float prev_heading_deg = 0;
  float prev_altitude_ft = 0;
  float cur_airspeed_kt = 0;  // this cycle's values, held while the navigation step works
  float cur_pitch_deg = 0;    // with the previous ones
  float cur_heading_deg = 0;
  float cur_altitude_ft = 0;
  float ground_track_deg = 0;  // track over the ground of the last ground vector, degrees
  float ground_speed_kt = 0;   // ground speed of the last ground vector, knots

  // ---- Weather, drawn at start-up
  float crosswind_kt = 0;  // signed crosswind drift on final approach, knots, |5..15)
  std::array<float, kWindBands> wind_dir_deg{};   // wind direction (from) per band, degrees
  std::array<float, kWindBands> wind_speed_kt{};  // wind speed per band, knots; band 0 is 0

  // ---- Flight model
  float rollout_speed_fps = 0;  // speed during the reverse-thrust deceleration, feet/second

  // ---- Approach and landing (runway frame, see skyroute/approach/runway.h: distance to the
  // aim point beyond the threshold, positive before it; lateral offset positive to the right)
  float marker_lamp = 0;             // MARKER lamp lit: gate lamp in cruise, beacons on final
  float prev_runway_dist_ft = 0;     // distance to the aim point at the end of the last cycle
  float prev_lateral_offset_ft = 0;  // lateral offset at the end of the last cycle, feet
  float runway_dist_ft = 0;          // distance to the aim point this cycle, feet
  float lateral_offset_ft = 0;       // lateral offset this cycle, feet
  float loc_needle = 0;              // localizer deflection to draw, quarter degrees, -7..+7
  float loc_needle_prev = 0;         // localizer deflection drawn last
  float gs_needle = 0;               // glide-slope deflection to draw, quarter degrees, -3..+3
  float gs_needle_prev = 0;          // glide-slope deflection drawn last
  float lateral_needle_col = 0;      // screen column from 0 of the lateral arrow drawn last
  float runway_picture_shown = 0;    // 1 once the runway picture has been drawn
  float glide_path_deg = 0;          // glide path angle through the aim point, degrees
  float drift_ft = 0;                // crosswind drift of this approach step, feet
  float step_ft = 0;                 // distance flown in this approach step, feet
  float elevation_deg = 0;           // aircraft seen from the aim point, degrees above level
  float azimuth_deg = 0;             // aircraft seen from the aim point, degrees off the axis
  float flare_altitude_ft = 0;       // altitude at which the nose was last raised on final
  float touchdown_dist_ft = 0;       // first contact from the threshold, feet, + = short of it
  float touchdown_lateral_ft = 0;    // first contact lateral offset, feet
  // Kept for the logbook and the landing report only; no step reads them.
  float touchdown_vertical_speed_fpm = 0;  // vertical speed at first contact, feet a minute
  float touchdown_airspeed_kt = 0;         // airspeed at first contact, knots
  float touchdown_pitch_deg = 0;           // pitch at first contact, degrees

  // ---- Mode flags (0 or 1)
  float approach_mode = 0;        // final approach; never cleared
  float on_ground = 0;            // touched down; never cleared
  float stall_flag = 0;           // nose raised on final approach (flare and stall warning)
  float ils_captured = 0;         // approach-gate latch; widens the gate's radial window
  float radial_sync_request = 0;  // key A: take over the present radial
  float reverse_started = 0;      // the reverse-thrust deceleration has begun
  float go_around_mode = 0;       // go-around requested on final approach
  float fix_segment_flag = 0;     // 1 = flight values steady this cycle and no re-fix made

  // ---- End of the flight and debrief
  float end_cause = 0;           // why the flight ended, 0..10
  float short_highlight = 0;     // 1 when the touchdown was short of the threshold
  float lateral_highlight = 0;   // 1 when the touchdown was more than 100 feet off the axis
  std::string distance_text;     // "FEET SHORT OF RUNWAY" or "FEET INSIDE THE RUNWAY"
  std::string side_text;         // right or left of the centreline
  float report_distance_ft = 0;  // touchdown distance from the threshold, whole feet, unsigned
  float report_lateral_ft = 0;   // touchdown lateral offset, whole feet, unsigned

  // ---- Timing and display
  std::string clock_text;        // last clock reading, "HH:MM:SS"
  float clock_s = 0;             // seconds since midnight of clock_text
  float last_cycle_clock_s = 0;  // clock_s of the previous time step
  float dt_s = 0;                // whole seconds elapsed in this cycle
  float stall_fg = 0;            // present colour pair of the flashing STALL window
  float stall_bg = 0;
  float vhf_readout = 0;        // the fixed number shown under VHF (77)
  std::string key;              // key read in this cycle, "" when none
  console::FieldPrinter field;  // readout printer; its row, column, picture and value persist

  // ---- Built-in tables, filled by the start-up and never changed
  float deg_per_rad = 0;  // 57.2958 degrees per radian, for every angle conversion
  std::array<float, kStations> vor_freq_mhz{};        // station frequency, MHz
  std::array<float, kStations> vor_lat_deg{};         // station latitude, degrees north
  std::array<float, kStations> vor_long_deg{};        // station longitude, degrees west
  std::array<float, kStations> ils_radial_deg{};      // radial of the ILS gate; 0 = no ILS
  std::array<float, kStations> runway_heading_deg{};  // final approach course; 0 = no ILS
  std::array<std::string, kPanelLabels> panel_label{};
  std::array<std::string, 26> spaces{};         // spaces[n] is n blanks, n = 0..25
  std::array<std::string, 4> runway_picture{};  // the runway seen on final approach
};

// The program's state and the console it draws on, reached by every step.
State& state();
console::Console& con();
// Binds the console the steps draw on (start-up, and tests).
void bind_console(console::Console& console);

}  // namespace skyroute

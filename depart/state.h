#pragma once
// DEPART's one state: the aircraft and its levers, the progress of the takeoff, the roll, the
// runway view and the timing. Every step of the program reads and writes it directly. A
// default-constructed State is the state before start-up (every number 0, every flag false,
// every text empty); set_initial_values() gives the quantities their start values.
//
// Every number is single precision, also where it only ever holds whole numbers. Lever
// positions hold the screen row of their marker less one (kUp, kDown and the throttle's stops
// below; pitch marker 1 nose up, 2 level, 3 nose down). Rows and columns named *_row / *_col
// are counted from 0.

#include <string>

#include "console/console.h"
#include "console/routines.h"

namespace depart {

// Lever positions the steps compare with (see the fields below).
inline constexpr float kUp = 11;    // flaps, wheels; the brake SET
inline constexpr float kDown = 13;  // flaps, wheels; the brake released
inline constexpr float kThrottleMax = 1;
inline constexpr float kThrottleClimb = 4;  // climb thrust
inline constexpr float kThrottleIdle = 6;

// The runway: its length and the edges either side of the centre line.
inline constexpr float kRunwayLengthFt = 10500;
inline constexpr float kRunwayHalfWidthFt = 100;
inline constexpr float kRunwayWidthFt = 2 * kRunwayHalfWidthFt;  // 200

// The fuel on board at the start, pounds.
inline constexpr float kStartFuelLb = 200000;

// What failure_kind holds once the takeoff has failed.
inline constexpr float kTailStrike = 1;
inline constexpr float kOffRunway = 2;  // off a side or past the end

struct State {
  // ---- Aircraft and panel
  float fuel_lb = 0;             // fuel on board, pounds; no lower limit
  float fuel_pct = 0;            // fuel as per cent of 312,000 pounds (fuel_lb / 3120)
  float heading_deg = 0;         // compass heading, degrees; the runway points to 075; not folded
  float airspeed_kt = 0;         // airspeed, knots
  float vertical_speed_fpm = 0;  // vertical speed, feet per minute, positive when climbing
  float altitude_ft = 0;         // height above the runway, feet, never below 0
  float vhf_readout = 0;         // number shown in the VHF field, MHz; never changes
  float throttle_pos = 0;        // kThrottleMax, kThrottleClimb or kThrottleIdle; marker row + 1
  float pitch_deg = 0;           // pitch attitude, degrees, a multiple of 10 from -60 to 60
  float pitch_marker = 0;        // 1 nose up, 2 level, 3 nose down; marker row + 1
  float flaps_pos = 0;           // kUp or kDown
  float wheels_pos = 0;          // landing gear, kUp or kDown
  float brake_pos = 0;           // wheel brake, kUp = SET, kDown = REL

  // ---- Progress of the takeoff; once set, only lever_display_hidden is ever cleared
  bool brake_released = false;        // key B was pressed: the roll may begin
  bool flaps_lowered = false;         // the flaps were lowered on the ground (stays set)
  bool roll_started = false;          // the roll quantities have been initialised
  bool airborne = false;              // the lift-off transition has been made
  bool climb_out = false;             // the first climb-out step has run
  bool lever_display_hidden = false;  // FLAPS/WHEELS/BRAKE markers not drawn (runway end)

  // ---- Roll
  float runway_dist_ft = 0;      // distance rolled along the runway, feet
  float lateral_offset_ft = 0;   // distance from the centre line, feet, positive to the right
  float ground_speed_fps = 0;    // ground speed, feet per second
  float last_drift_clock_s = 0;  // clock_s of the last random heading disturbance, seconds
  float acceleration_fps2 = 0;   // acceleration along the runway, feet per second squared
  float track_angle_rad = 0;     // heading's departure from 075, radians, positive right
  float drift_direction = 0;     // sign of the heading disturbances: -1, towards lower values

  // ---- Runway view
  float runway_segment = 0;     // 2,500-foot stretch being rolled on, from 1
  float segment_dist_ft = 0;    // whole feet rolled into that stretch, 0 to 2,500
  float lights_row = 0;         // row of this cycle's light row or end bar, 10 to 23
  float lights_col = 0;         // its first column
  float lights_width = 0;       // its width, characters
  std::string lights_text;      // the light row (six marks) or the end bar
  float depth_step = 0;         // perspective depth k = lights_row - 10, 0 to 13
  float lights_prev_row = 0;    // row of the light row drawn last
  float lights_prev_col = 0;    // its first column
  float lights_prev_width = 0;  // its width, characters
  float horizon_row = 0;        // row of the horizon: 9 on the ground, 20 for the lift-off sweep
  float symbol_col = 0;         // column of the aircraft symbol on screen row 24, 0 to 79
  float prev_symbol_col = 0;    // column where the aircraft symbol was drawn last

  // ---- Endings
  float failure_kind = 0;  // 0 = none, kTailStrike, kOffRunway

  // ---- Timing and input
  std::string clock_text;        // this cycle's clock reading, "HH:MM:SS"
  float clock_s = 0;             // that reading in seconds since midnight
  float last_cycle_clock_s = 0;  // clock_s of the previous cycle, seconds
  float dt_s = 0;                // whole seconds elapsed since the previous cycle
  std::string key;               // key read in this cycle, "" when none
  console::FieldPrinter field;   // readout printer; its row, column, picture and value persist
};

// The program's state and the console it draws on, reached by every step.
State& state();
console::Console& con();
// Binds the console the steps draw on (start-up, and tests).
void bind_console(console::Console& console);
// Back to the state before start-up: every number 0, every flag false, every text empty.
void reset_state();
// The start values of the aircraft, the levers, the view and the heading disturbances.
void set_initial_values();

}  // namespace depart

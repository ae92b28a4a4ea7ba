#include "depart/cycle.h"

#include <cmath>
#include <string>

#include "console/clock.h"
#include "depart/climb_out.h"
#include "depart/controls.h"
#include "depart/draw.h"
#include "depart/failure.h"
#include "depart/panel.h"
#include "depart/roll_model.h"
#include "depart/runway_view.h"
#include "depart/state.h"
#include "depart/tables.h"

namespace depart {

namespace {

constexpr float kLiftOffAltitudeFt = 25;

// The time step and the clock readout. dt_s is the whole seconds the clock moved since the
// previous cycle (one day more when it passed midnight), 0 in most cycles.
void time_step() {
  State& s = state();
  s.clock_text = con().read_clock();
  s.clock_s = console::clock_to_seconds(s.clock_text);
  s.dt_s = console::elapsed_s(s.clock_s, s.last_cycle_clock_s);
  s.last_cycle_clock_s = s.clock_s;
  print_at(1, 67, s.clock_text, true);
}

// The cycle after the lift-off: the climb begins, the view below the panel is cleared and the
// horizon sweeps down to the bottom of the screen.
void lift_off_transition() {
  State& s = state();
  s.airborne = true;
  burn_fuel();
  update_vertical_speed();
  update_altitude();
  for (int row = 11; row <= 23; ++row) print_at(static_cast<float>(row), 1, spaces(80));
  s.horizon_row = 20;
  draw_horizon();
}

void fail(float kind) {
  state().failure_kind = kind;
  show_takeoff_failure();
}

}  // namespace

Entry takeoff_cycle(Entry entry) {
  State& s = state();
  if (entry == Entry::kView) draw_runway_view();

  // Entry T.
  con().begin_cycle();
  update_takeoff_readouts();
  s.key = con().read_key();
  if (!s.key.empty()) handle_takeoff_key(s.key);
  time_step();

  // Climb-out: the climb-out step does the rest of the cycle.
  if (s.airborne) {
    climb_out_step();
    return Entry::kTop;
  }
  // Brake set: only the fuel burns.
  if (!s.brake_released) {
    burn_fuel();
    return Entry::kTop;
  }
  // Roll.
  if (!s.roll_started) start_roll();
  s.acceleration_fps2 = roll_acceleration_fps2(s.throttle_pos);
  roll_step();

  // Lifted off in an earlier cycle: the climb begins.
  if (s.altitude_ft > 0) {
    lift_off_transition();
    return Entry::kTop;
  }
  // Off a side or past the end of the runway; tested before the rotation.
  if (s.runway_dist_ft > kRunwayLengthFt || std::fabs(s.lateral_offset_ft) > kRunwayHalfWidthFt) {
    fail(kOffRunway);
    return Entry::kTop;
  }
  // Rotation: only +10 at 150 knots or more lifts off, and only with the flaps lowered;
  // without them the aircraft rolls on.
  if (s.pitch_deg > 0) {
    if (s.airspeed_kt < kRotationSpeedKt || s.pitch_deg > kLiftOffPitchDeg) {
      fail(kTailStrike);
      return Entry::kTop;
    }
    if (s.flaps_lowered) {
      s.altitude_ft = kLiftOffAltitudeFt;
      burn_fuel();
      update_vertical_speed();
      compute_runway_view();
      return Entry::kView;
    }
  }
  // Rolling on.
  burn_fuel();
  compute_runway_view();
  return Entry::kView;
}

void run_takeoff_cycle() {
  Entry entry = Entry::kView;  // the start-up enters at V: the standing runway is drawn first
  while (!con().ended()) entry = takeoff_cycle(entry);
}

}  // namespace depart

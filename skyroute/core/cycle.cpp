#include "skyroute/core/cycle.h"

#include "console/clock.h"
#include "skyroute/approach/approach.h"
#include "skyroute/approach/debrief.h"
#include "skyroute/approach/ending.h"
#include "skyroute/approach/touchdown.h"
#include "skyroute/core/commands.h"
#include "skyroute/core/panel.h"
#include "skyroute/core/state.h"
#include "skyroute/flight/dynamics.h"
#include "skyroute/flight/navigation.h"
#include "skyroute/flight/vor.h"

namespace skyroute {

namespace {
constexpr float kFuelLbPerPct = 3120;  // 1 per cent of 312,000 pounds
}  // namespace

void main_cycle() {
  while (!con().ended()) {
    con().begin_cycle();
    cycle_once();
  }
}

void cycle_once() {
  State& s = state();
  update_readouts();
  s.key = con().read_key();
  if (!s.key.empty()) apply_key(s.key);
  time_step();
}

void time_step() {
  State& s = state();
  s.clock_text = con().read_clock();
  s.clock_s = console::clock_to_seconds(s.clock_text);
  s.dt_s = console::elapsed_s(s.clock_s, s.last_cycle_clock_s);
  s.last_cycle_clock_s = s.clock_s;

  // The engines burn 13 pounds a second at MAX down to 7 at REV, and run on an empty tank.
  s.fuel_lb = s.fuel_lb - (14.0f - s.throttle_pos) * s.dt_s;
  if (s.fuel_lb < 0.0f) s.fuel_lb = 0.0f;
  s.fuel_pct = s.fuel_lb / kFuelLbPerPct;

  turn_step();
  rudder_marker_step();
  if (s.throttle_pos == kThrottleReverse) {
    reverse_thrust_step();
  } else {
    airspeed_step();
  }
  vertical_speed_step();
  altitude_step();

  if (s.approach_mode == 1.0f) {
    approach_step();
  } else {
    navigation_step();
    vor_step();
    // Nobody arrives on the final approach in compressed time.
    if (s.approach_mode == 1.0f) con().normal_time();
    // Reaching the ground before the final approach ends the flight, even in the cycle in
    // which the VOR step has just captured the approach.
    if (s.altitude_ft <= 0.0f) {
      s.end_cause = static_cast<float>(Ending::kCruiseCrash);
      debrief();
      return;
    }
  }
  end_of_flight_tests();
}

}  // namespace skyroute

/*
 * Checks each program's state after a cycle against fixed rules and returns the message for the
 * first rule that fails, in the order written, or "" when all hold. Each check reads the state
 * through the program's state() accessor and builds its message with broken(), which adds the
 * offending value. Ranges are written as !(low <= x && x <= high) so that a NaN fails them as
 * well.
 */
#include "fuzz/invariants.h"

#include <cmath>
#include <cstdio>

#include "depart/state.h"
#include "skyroute/core/state.h"

namespace soak {

namespace {

std::string broken(const char* rule, float value) {
  char text[160];
  // %.9g prints nine significant digits, enough to tell any two floats apart; snprintf cuts a
  // longer message at 159 characters.
  std::snprintf(text, sizeof text, "%s (is %.9g)", rule, static_cast<double>(value));
  return text;
}

bool whole_within(float value, float low, float high) {
  // True only for a whole number within [low, high]: 2.5 fails the trunc test and NaN fails the
  // comparisons.
  return value >= low && value <= high && std::trunc(value) == value;
}

bool lever(float value, float up, float down) {
  return value == up || value == down;
}

}  // namespace

std::string skyroute_violation() {
  const skyroute::State& s = skyroute::state();
  if (!(s.fuel_lb >= 0.0f)) return broken("fuel_lb >= 0", s.fuel_lb);
  if (!(s.altitude_ft >= 0.0f && s.altitude_ft <= 45000.0f)) {
    return broken("altitude_ft within 0..45,000", s.altitude_ft);
  }
  if (!(s.heading_deg >= 0.0f && s.heading_deg < 360.0f)) {
    return broken("heading_deg within [0, 360)", s.heading_deg);
  }
  if (!whole_within(s.rudder_pos, -4.0f, 4.0f))
    return broken("rudder_pos within -4..+4", s.rudder_pos);
  // An exact float comparison is sound here because the rudder position was just shown to be
  // whole: -3 must give exactly 34.
  if (s.rudder_col != 40.0f + 2.0f * s.rudder_pos) {
    return broken("rudder_col = 40 + 2 x rudder_pos", s.rudder_col);
  }
  // MAX is passed as the lower bound and REV as the upper, so the throttle must lie numerically
  // between them.
  if (!whole_within(s.throttle_pos, skyroute::kThrottleMax, skyroute::kThrottleReverse))
    return broken("throttle_pos within MAX..REV", s.throttle_pos);
  if (!(s.pitch_deg >= -40.0f && s.pitch_deg <= 40.0f)) {
    return broken("pitch_deg within -40..+40", s.pitch_deg);
  }
  if (!lever(s.flaps_pos, skyroute::kUp, skyroute::kDown)) {
    return broken("flaps_pos up or down", s.flaps_pos);
  }
  if (!lever(s.wheels_pos, skyroute::kUp, skyroute::kDown)) {
    return broken("wheels_pos up or down", s.wheels_pos);
  }
  if (!std::isfinite(s.airspeed_kt)) return broken("airspeed_kt finite", s.airspeed_kt);
  if (!std::isfinite(s.vertical_speed_fpm)) {
    return broken("vertical_speed_fpm finite", s.vertical_speed_fpm);
  }
  return "";
}

std::string depart_violation() {
  const depart::State& s = depart::state();
  if (!(s.throttle_pos == depart::kThrottleMax || s.throttle_pos == depart::kThrottleClimb ||
        s.throttle_pos == depart::kThrottleIdle)) {
    return broken("throttle_pos MAX, climb or IDLE", s.throttle_pos);
  }
  if (!lever(s.flaps_pos, depart::kUp, depart::kDown)) {
    return broken("flaps_pos up or down", s.flaps_pos);
  }
  if (!lever(s.wheels_pos, depart::kUp, depart::kDown)) {
    return broken("wheels_pos up or down", s.wheels_pos);
  }
  if (!lever(s.brake_pos, depart::kUp, depart::kDown)) {
    return broken("brake_pos set or released", s.brake_pos);
  }
  // Dividing by 10 turns "a multiple of 10 within -60..60" into a whole-number test: 30 gives 3
  // and passes, 35 gives 3.5 and fails.
  if (!whole_within(s.pitch_deg / 10.0f, -6.0f, 6.0f)) {
    return broken("pitch_deg a multiple of 10 within -60..+60", s.pitch_deg);
  }
  if (!(s.altitude_ft >= 0.0f)) return broken("altitude_ft >= 0", s.altitude_ft);
  if (!whole_within(s.symbol_col, 0.0f, 79.0f))
    return broken("symbol_col within 0..79", s.symbol_col);
  return "";
}

}  // namespace soak

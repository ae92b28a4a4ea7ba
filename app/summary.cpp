/*
 * Fills the logbook's flight summary from the final state of DEPART or SKYROUTE: the ending's
 * logbook word, the debrief heading and the fuel burnt, plus, for SKYROUTE, the tuned frequency in
 * approach mode and the touchdown figures once on the ground.
 */
#include "app/summary.h"

#include <cstdio>
#include <string>

#include "depart/climb_out.h"
#include "depart/failure.h"
#include "depart/state.h"
#include "skyroute/approach/debrief.h"
#include "skyroute/core/startup.h"
#include "skyroute/core/state.h"

namespace app {

skyroute::Ending depart_ending() {
  const float kind = depart::state().failure_kind;
  // failure_kind is a float matched exactly against the two failure kinds; any other value is
  // taken as the trim abort.
  if (kind == depart::kTailStrike) return skyroute::Ending::kTailStrike;
  if (kind == depart::kOffRunway) return skyroute::Ending::kOffTheRunway;
  return skyroute::Ending::kTrimAbort;
}

void summarize_depart(recorder::FlightSummary& summary) {
  const skyroute::Ending ending = depart_ending();
  summary.ending = skyroute::logbook_word(ending);
  summary.heading = ending == skyroute::Ending::kTrimAbort ? depart::kFlightAbortedHeading
                                                           : depart::kTakeoffFailedHeading;
  // Fuel used is the start fuel less what is left, so 1200 lb left from a 1500 lb start logs 300.
  summary.fuel_used_lb = double{depart::kStartFuelLb} - depart::state().fuel_lb;
}

void summarize_skyroute(recorder::FlightSummary& summary) {
  const skyroute::Ending ending = skyroute::ending();
  summary.ending = skyroute::logbook_word(ending);
  summary.heading = skyroute::debrief_heading(ending);
  const skyroute::State& s = skyroute::state();
  if (s.approach_mode == 1.0f) {
    char frequency[16];
    // One decimal place, so a frequency of 110.3 is stored as the text "110.3".
    std::snprintf(frequency, sizeof frequency, "%.1f", static_cast<double>(s.vor_freq_set_mhz));
    summary.station = frequency;
  }
  if (s.on_ground == 1.0f) {
    // The model counts the touchdown from the threshold with short of it positive.
    summary.past_threshold_ft = -static_cast<double>(s.touchdown_dist_ft);
    summary.off_centreline_ft = s.touchdown_lateral_ft;
    summary.vertical_speed_fpm = s.touchdown_vertical_speed_fpm;
    summary.airspeed_kt = s.touchdown_airspeed_kt;
  }
  summary.fuel_used_lb = double{skyroute::kStartFuelLb} - s.fuel_lb;
}

}  // namespace app

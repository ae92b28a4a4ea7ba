#pragma once
// What the logbook keeps of a flight, from the program that ended it: how it ended (its
// ending, as the program judged it), where it touched down, and the fuel it burnt.

#include "recorder/services.h"
#include "skyroute/approach/ending.h"

namespace app {

// DEPART ends a flight by a takeoff failure, which failure_kind names, or else by the trim
// abort (its hand-over is no ending).
skyroute::Ending depart_ending();

void summarize_depart(recorder::FlightSummary& summary);
void summarize_skyroute(recorder::FlightSummary& summary);

}  // namespace app

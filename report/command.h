#pragma once
// SKYROUTE's commands for recorded flights: --report FILE and --logbook-report N print the
// landing report; --export-csv and --export-gpx write a recording out for other programs.

#include "console/app.h"

namespace report {

// Carries out the one report or export the options ask for; returns the exit status: 0, 1
// when the output cannot be written, 2 after one line on standard error about a recording or
// a logbook flight that cannot be read.
int run_report_command(const console::Options& options);

}  // namespace report

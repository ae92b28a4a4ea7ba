#pragma once
// SKYROUTE's commands for recorded flights: --report FILE and --logbook-report N print the
// landing report; --export-csv and --export-gpx write a recording out for other programs.

#include "console/app.h"

namespace report {

// Carries out the one report or export the options ask for; returns the exit status: 0, or
// after one line on standard error 1 when the flight has no landing to report, does not
// replay as it was recorded or the output cannot be written, 2 for a recording or a logbook
// flight that cannot be read, or an output an export must not replace.
int run_report_command(const console::Options& options);

}  // namespace report

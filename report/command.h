#pragma once
// SKYROUTE's commands for recorded flights: --report FILE and --logbook-report N print the
// landing report; --export-csv and --export-gpx write a recording out for other programs, and
// --export-cast as an asciicast for people (with --speed).

#include <optional>
#include <string>

namespace report {

// What the command line asks for: one report or export at a time.
struct Command {
  std::string report_path;                  // --report FILE
  std::optional<long long> logbook_report;  // --logbook-report N
  std::string export_csv_path;              // --export-csv FILE ("-": standard output)
  std::string export_gpx_path;              // --export-gpx FILE ("-": standard output)
  std::string export_cast_path;             // --export-cast FILE ("-": standard output)
  std::optional<double> cast_speed;         // --speed K: the cast K times as fast
  std::string export_recording;             // the recording an export reads
  bool requested() const {
    return !report_path.empty() || logbook_report || !export_csv_path.empty() ||
           !export_gpx_path.empty() || !export_cast_path.empty();
  }
};

// Carries out the one report or export the options ask for; returns the exit status: 0, or
// after one line on standard error 1 when the flight has no landing to report (or, for a GPX
// export, no track), does not replay as it was recorded or the output cannot be written, 2 for a
// recording or a logbook flight that cannot be read, or an output an export must not replace.
int run_report_command(const Command& options);

// One line on standard error in SKYROUTE's name; control bytes are shown as escapes.
void say(const std::string& what);

}  // namespace report

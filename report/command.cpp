#include "report/command.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <string>

#include "cast/flight_cast.h"
#include "console/printable.h"
#include "logbook/logbook.h"
#include "recorder/recording.h"
#include "report/export.h"
#include "report/export_output.h"
#include "report/landing_report.h"

namespace report {

void say(const std::string& what) {
  std::fprintf(stderr, "skyroute: %s\n", console::printable(what).c_str());
}

namespace {

// Refuses, before the flight is replayed, an OUT that is the recording itself or a name that
// can never take an export: the exit status, or 0 to go on.
int refuse_destination(const std::filesystem::path& out, const std::filesystem::path& recording) {
  std::error_code ignored;
  if (out != "-" && std::filesystem::equivalent(out, recording, ignored)) {
    say(out.string() + " is the recording itself; name another file to write");
    return 2;
  }
  std::string problem;
  int status = 0;
  if (!destination_of(out, problem, status)) {
    say(problem);
    return status;
  }
  return 0;
}

// One line on standard error. What it quotes of a file or a path is shown with its control
// bytes escaped, so that nothing read from outside can move the cursor or retitle the window.
// The asciicast is drawn whole before `out` is touched: a flight that does not replay leaves
// what was there.
int export_cast(const Command& options) {
  const std::filesystem::path recording = options.export_recording;
  const std::filesystem::path out = options.export_cast_path;
  if (const int refused = refuse_destination(out, recording); refused != 0) return refused;
  std::string problem;
  cast::CastFailure failure;
  const auto flight = cast::cast_flight(recording, options.cast_speed.value_or(1.0), failure);
  if (!flight) {
    say(failure.message);
    return failure.exit_status;
  }
  const int status = write_export(
      out,
      [&](std::FILE* file) {
        return std::fwrite(flight->text.data(), 1, flight->text.size(), file) ==
                   flight->text.size() &&
               std::fflush(file) == 0;
      },
      problem);
  if (status != 0) {
    say(problem);
    return status;
  }
  if (!flight->complete) say(recording.string() + ": the recording ends here: it was cut short");
  return 0;
}

int export_flight(const Command& options) {
  if (!options.export_cast_path.empty()) return export_cast(options);
  const std::filesystem::path recording = options.export_recording;
  const bool csv = !options.export_csv_path.empty();
  const std::filesystem::path out = csv ? options.export_csv_path : options.export_gpx_path;
  if (const int refused = refuse_destination(out, recording); refused != 0) return refused;
  std::string problem;
  ReplayFailure failure;
  const auto flight = replay_flight(recording, failure);
  if (!flight) {
    say(failure.message);
    return failure.exit_status();
  }
  // An empty track is no map of a flight; nothing is written, and a file that was there stays.
  if (!csv && !has_track(*flight)) {
    say(recording.string() + ": the flight never reached SKYROUTE: it has no track to write");
    return 1;
  }
  const int status = write_export(
      out,
      [&](std::FILE* file) { return csv ? write_csv(*flight, file) : write_gpx(*flight, file); },
      problem);
  if (status != 0) say(problem);
  return status;
}

}  // namespace

int run_report_command(const Command& options) {
  if (!options.report_path.empty()) return print_landing_report(options.report_path);
  if (options.logbook_report) {
    const auto logbook = logbook::default_logbook_path();
    if (!logbook.ok()) {
      say(logbook.error);
      return 2;
    }
    const auto found = logbook::recording_of_flight(logbook.path, *options.logbook_report);
    if (!found.ok()) {
      say(found.error);
      return 2;
    }
    // The file at the logged name may since have become another flight's recording: its start
    // line and the digest of its last screen tell. A recording that cannot be read, or was cut
    // short before its end, is left for the report to say so.
    std::string unread;
    const auto recording =
        found.recording_digest.empty() ? std::nullopt : recorder::load(found.recording, unread);
    if (recording) {
      std::string end_digest;
      for (const recorder::Record& record : recording->records) {
        if (record.kind != recorder::Record::kEnd || record.text != "ended") continue;
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016" PRIx64, record.digest);
        end_digest = hex;
      }
      if (recording->date != found.date || recording->start_time != found.start_time ||
          (!end_digest.empty() && end_digest != found.recording_digest)) {
        say(console::printable(found.recording.string()) + " no longer holds flight " +
            std::to_string(*options.logbook_report) + " of the logbook: it is the recording of " +
            "another flight");
        return 1;
      }
    }
    return print_landing_report(found.recording);
  }
  return export_flight(options);
}

}  // namespace report

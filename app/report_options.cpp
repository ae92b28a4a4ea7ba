// The landing report's and the exports' options.

#include <getopt.h>

#include <cstdlib>
#include <string>

#include "app/options.h"
#include "app/program.h"
#include "cast/flight_cast.h"

namespace app {

namespace {

// --report, --export-csv, --export-gpx and --export-cast: a file name.
std::string read_file_name(std::string& into, const std::string& given, const char* value) {
  // Shared by the four file options; `given` is the option as typed, so the message names the one
  // that failed.
  if (*value == 0) return "option '" + given + "' needs a file name";
  into = value;
  return "";
}

const LongOption kReportLongOptions[] = {
    {"report", required_argument,
     [](Options& options, const std::string& given, const char* value) {
       return read_file_name(options.report.report_path, given, value);
     }},
    {"logbook-report", required_argument,
     [](Options& options, const std::string&, const char* value) {
       // Only flight numbers of 1 or more pass, the same rule as --retry.
       long long number = 0;
       if (!parse_int(value, number) || number < 1) {
         return "option '--logbook-report' takes a flight's number from the logbook, not '" +
                std::string(value) + "'";
       }
       options.report.logbook_report = number;
       return std::string();
     }},
    {"export-csv", required_argument,
     [](Options& options, const std::string& given, const char* value) {
       return read_file_name(options.report.export_csv_path, given, value);
     }},
    {"export-gpx", required_argument,
     [](Options& options, const std::string& given, const char* value) {
       return read_file_name(options.report.export_gpx_path, given, value);
     }},
    {"export-cast", required_argument,
     [](Options& options, const std::string& given, const char* value) {
       return read_file_name(options.report.export_cast_path, given, value);
     }},
    {"speed", required_argument,
     [](Options& options, const std::string&, const char* value) {
       // A plain decimal number: no hexadecimal, exponent, infinity or NaN that strtod takes.
       const std::string text = value;
       char* end = nullptr;
       const double speed = std::strtod(text.c_str(), &end);
       // The character check refuses signs, letters and exponents. The end check refuses text that
       // strtod stops short of: "1.2.3" stops after "1.2", and "." parses nothing. Written as
       // !(>=) and !(<=), the range tests also fail for a NaN.
       if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos ||
           end != text.c_str() + text.size() || !(speed >= cast::kMinSpeed) ||
           !(speed <= cast::kMaxSpeed)) {
         return "option '--speed' takes how many times as fast the cast runs, 0.01 to 1000, "
                "not '" +
                text + "'";
       }
       options.report.cast_speed = speed;
       return std::string();
     }},
};

// True when any of the three exports is asked for; --report and --logbook-report do not count.
bool exporting(const report::Command& command) {
  return !command.export_csv_path.empty() || !command.export_gpx_path.empty() ||
         !command.export_cast_path.empty();
}

}  // namespace

const OptionGroup kReportOptions{
    kReportLongOptions,
    "      --report=FILE      print the landing report of a recorded flight\n"
    "      --logbook-report=N the landing report of the logbook's flight N\n"
    "      --export-csv=OUT RECORDING\n"
    "                         write a recorded flight as CSV, a row for each cycle\n"
    "      --export-gpx=OUT RECORDING\n"
    "                         write a recorded flight's cruise as a GPX track\n"
    "      --export-cast=OUT RECORDING\n"
    "                         write a recorded flight as an asciicast, as it was seen\n"
    "      --speed=K          (with --export-cast) the cast K times as fast\n",
    [](const Program& program) { return program.report != nullptr; },
};

void take_export_recording(Options& options, std::span<char* const>& arguments) {
  if (exporting(options.report) && !arguments.empty()) {
    options.report.export_recording = arguments[0];
    arguments = arguments.subspan(1);
  }
}

std::string check_report_options(const Options& options) {
  const report::Command& command = options.report;
  if (exporting(command) && command.export_recording.empty()) {
    // Names the first export given, in the order csv, gpx, cast.
    const std::string which = !command.export_csv_path.empty()   ? "--export-csv"
                              : !command.export_gpx_path.empty() ? "--export-gpx"
                                                                 : "--export-cast";
    return "option '" + which + "' needs the recording to read after it: " + which +
           "=OUT RECORDING";
  }
  // Each test counts as 0 or 1, so the sum is how many commands were given; --report together with
  // --export-gpx makes 2.
  const int reports = !command.report_path.empty() + command.logbook_report.has_value() +
                      !command.export_csv_path.empty() + !command.export_gpx_path.empty() +
                      !command.export_cast_path.empty();
  if (reports > 1) {
    return "options '--report', '--logbook-report', '--export-csv', '--export-gpx' and "
           "'--export-cast' are given one at a time";
  }
  // A speed only applies to the asciicast, so it needs --export-cast as well.
  if (command.cast_speed && command.export_cast_path.empty()) {
    return "option '--speed' goes with '--export-cast'";
  }
  return "";
}

}  // namespace app

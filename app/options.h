#pragma once
// The command line of both programs. The options of the flight itself (the pace, the start
// time, headless, the hand-over's clock) are read in options.cpp; each capability adds its
// own options, with their lines in --help, from a file of its own: chart_options.cpp,
// recorder_options.cpp, logbook_options.cpp, report_options.cpp.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "recorder/services.h"
#include "report/command.h"

namespace app {

struct Program;

// The cycles per second when no --pace is given. The turning and DEPART's climb-out speed act
// per cycle, so the pace decides how the aircraft flies: at one cycle a second DEPART hands
// over at about 360 knots, closest to SKYROUTE's 380 (at five, 790), and one rudder notch
// turns one degree a second.
inline constexpr int kDefaultPace = 1;

// --logbook[=N] and --logbook-best.
struct LogbookRequest {
  bool print = false;       // --logbook[=N]
  std::optional<int> last;  // N
  bool best = false;        // --logbook-best
};

// The flights the programs ship, replayed: --practice[=STATION] and --demo.
struct ShippedFlight {
  std::string practice_station;  // the station's frequency as the chart lists it; "" for none
  bool demo = false;
};

struct Options {
  int pace = kDefaultPace;  // cycles per second, 1-60
  bool headless = false;
  int start_s = 12 * 3600;  // headless virtual clock at start, seconds since midnight
  bool start_given = false;
  bool clock_offset_given = false;
  long long clock_offset_ns = 0;  // handed over by the program that chained to this one
  recorder::Settings recording;   // --record, --no-record, --replay, and a hand-over's
  LogbookRequest logbook;         // --logbook[=N], --logbook-best
  bool chart = false;             // --chart: print the chart and end
  report::Command report;         // --report, --logbook-report, --export-csv, --export-gpx
  ShippedFlight shipped;          // --practice, --demo
};

// One long option: its name, whether it takes a value (getopt's no_argument,
// required_argument or optional_argument) and how it is read.
struct LongOption {
  const char* name;
  int has_arg;
  // Reads the option (`given` as the user named it, `value` null when it has none) into
  // `options`: "" or one line on what is wrong with it.
  std::string (*read)(Options& options, const std::string& given, const char* value);
};

// The options a capability adds to the command line.
struct OptionGroup {
  std::span<const LongOption> options;
  std::string_view help;  // its lines in the list of options of --help
  // Whether `program` offers them (null: every program does). Another program takes them
  // for unknown options.
  bool (*offered)(const Program& program) = nullptr;
};

// The capabilities' options (each in its own file). --help lists them in this order.
extern const OptionGroup kChartOptions;
extern const OptionGroup kRecorderOptions;
extern const OptionGroup kRetryOptions;  // in recorder_options.cpp
extern const OptionGroup kLogbookOptions;
extern const OptionGroup kReportOptions;
extern const OptionGroup kPracticeOptions;
extern const OptionGroup kDemoOptions;

// Once the whole line is read. An export takes the recording it reads from `arguments`, those
// left after the options; none may be left then.
void take_export_recording(Options& options, std::span<char* const>& arguments);
// The options that go together: "" or one line on what is wrong.
std::string check_report_options(const Options& options);
std::string check_recorder_options(const Options& options);
// --practice and --demo: the shipped recording beside the executable `argv0` becomes the
// replay. "" or one line on what is wrong.
std::string resolve_shipped_flight(Options& options, const std::string& argv0);

// --logbook and --logbook-best for `program`, which names any line on standard error: prints
// from the logbook, and returns the exit status.
int print_from_logbook(const LogbookRequest& request, std::string_view program);

// Whether `text` is a whole number, all of it: then `value` is set.
bool parse_int(std::string_view text, long long& value);

// Parses the command line into `options`. Returns -1 to go on, or the exit status to end
// with at once (0 after --help or --version, 2 after one line about a bad option).
int parse_options(int argc, char** argv, const Program& program, Options& options);

}  // namespace app

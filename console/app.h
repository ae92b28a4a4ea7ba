#pragma once
// Program start and end for both executables: the command line, the choice of front end,
// and the hand-over from one program to the next.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/overlay.h"

namespace console {

// A program runs from its start-up until console.ended(): it calls console.begin_cycle() at
// the top of every cycle and returns once it has ended or chained.
using ProgramEntry = void (*)(Console&);

// What the logbook keeps of a finished flight, taken from the program that ended it.
struct FlightSummary {
  std::string ending;   // "success", "crash", "minor-crash", "improper", "go-around", ...
  std::string heading;  // the ending's heading as the screen shows it
  std::string station;  // frequency of the station landed at, "" when none
  std::optional<double> past_threshold_ft, off_centreline_ft, vertical_speed_fpm, airspeed_kt;
  double fuel_used_lb = 0;  // burnt by the program that ended the flight
};

// What the logbook keeps of a flight's course so far, counted from the clock readings as the
// flight goes. A hand-over to another process passes it on (see flight_so_far_argument), so
// that the row is the flight's own whatever became of its recording.
struct FlightSoFar {
  std::string date;          // "YYYY-MM-DD" the flight began
  std::string start_time;    // "HH:MM:SS" it began
  std::string programs;      // those flown so far: "DEPART", "SKYROUTE" or "DEPART+SKYROUTE"
  double flight_time_s = 0;  // the clock's advance so far
  std::string last_clock;    // the last clock reading "HH:MM:SS", "" before the first
};

// FlightSoFar as one argument: "DATE,TIME,PROGRAMS,SECONDS,LAST_CLOCK", such as
// "2026-12-13,07:12:44,DEPART,446,07:20:10". The seconds are written in the C locale and read
// back exactly.
std::string flight_so_far_argument(const FlightSoFar& so_far);
// The reverse; nothing when the text is not of that form.
std::optional<FlightSoFar> parse_flight_so_far(std::string_view text);

struct Options;

struct Program {
  std::string_view name;  // lower case, also the executable's file name
  ProgramEntry run;
  std::string_view about;  // one line for --help
  std::string_view keys;   // the key list for --help
  // The help pages for the present moment of the flight (F1 or ?); none when null.
  HelpPages (*help)() = nullptr;
  // `--chart`: prints the chart and returns the exit status; the option exists when set.
  int (*chart)() = nullptr;
  // The landing report and the exports of a recorded flight (`--report`, `--logbook-report`,
  // `--export-csv`, `--export-gpx`): returns the exit status; the options exist when set.
  int (*report)(const Options& options) = nullptr;
  // After the program has ended: what the logbook keeps of the flight (null: nothing).
  void (*summarize)(const Console& console, FlightSummary& summary) = nullptr;
};

// The cycles per second when no --pace is given. The turning and DEPART's climb-out speed act
// per cycle, so the pace decides how the aircraft flies: at one cycle a second DEPART hands
// over at about 360 knots, closest to SKYROUTE's 380 (at five, 790), and one rudder notch
// turns one degree a second.
inline constexpr int kDefaultPace = 1;

struct Options {
  std::string record_path;                   // --record FILE
  bool no_record = false;                    // --no-record
  std::string record_continue_path;          // the recording a hand-over goes on with
  std::optional<FlightSoFar> flight_so_far;  // the logbook's figures a hand-over goes on with
  std::string replay_path;                   // --replay FILE
  bool logbook = false;                      // --logbook[=N]
  std::optional<int> logbook_last;           // N
  bool logbook_best = false;                 // --logbook-best
  int pace = kDefaultPace;                   // cycles per second, 1-60
  bool headless = false;
  bool chart = false;                       // print the chart and end
  std::string report_path;                  // --report FILE
  std::optional<long long> logbook_report;  // --logbook-report N
  std::string export_csv_path;              // --export-csv FILE ("-": standard output)
  std::string export_gpx_path;              // --export-gpx FILE ("-": standard output)
  std::string export_recording;             // the recording an export reads
  bool report_requested() const {
    return !report_path.empty() || logbook_report || !export_csv_path.empty() ||
           !export_gpx_path.empty();
  }
  int start_s = 12 * 3600;  // headless virtual clock at start, seconds since midnight
  bool start_given = false;
  bool clock_offset_given = false;
  long long clock_offset_ns = 0;  // handed over by the program that chained to this one
};

// The flight recorder, the replay and the logbook, which the executables plug in; the console
// knows them only through these calls.
class FlightServices {
 public:
  virtual ~FlightServices() = default;
  // Before a front end is chosen: reads a replay (its pace becomes the options' pace). Returns
  // -1 to go on, or the exit status to end with (a recording that cannot be read: 2, after
  // one line on standard error; the terminal has not been touched).
  virtual int prepare(Options& options, std::string_view program) = 0;
  // Before the first program starts: the recording or the replay attached to `console`.
  // Returns -1 to go on, or the exit status to end with.
  virtual int begin(const Options& options, Console& console) = 0;
  // A program has ended or handed over: the recording's end record, the replay's check.
  virtual void program_done(Console& console) = 0;
  // The flight is over and the terminal given back: the logbook row, and what went wrong on
  // the way (one line each on standard error). Returns the exit status.
  virtual int finish(Console& console, const Program& last, int status) = 0;
  // The arguments that carry the recording and the logbook's figures over to the next program
  // of a hand-over.
  virtual std::vector<std::string> hand_over_args() = 0;
  // What is buffered, written out before the process dies (async-signal-safe).
  virtual void flush_from_signal() noexcept = 0;
  // `--logbook` and `--logbook-best` for `program`, which names any line on standard error.
  virtual int print_logbook(std::string_view program, std::optional<int> last) = 0;
  virtual int print_best(std::string_view program) = 0;
};

// Runs programs[0] with the options of the command line. The other entries are programs it
// may hand over to (headless, in the same process; in a terminal the executable is started).
int run_main(int argc, char** argv, std::span<const Program> programs,
             FlightServices* services = nullptr);

// Parses the command line into `options`. Returns -1 to go on, or the exit status to end
// with at once (0 after --help or --version, 2 after one line about a bad option).
int parse_options(int argc, char** argv, const Program& program, Options& options);

}  // namespace console

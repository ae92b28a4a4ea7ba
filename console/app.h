#pragma once
// Program start and end for both executables: the command line, the choice of front end,
// and the hand-over from one program to the next.

#include <span>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/overlay.h"

namespace console {

// A program runs from its start-up until console.ended(): it calls console.begin_cycle() at
// the top of every cycle and returns once it has ended or chained.
using ProgramEntry = void (*)(Console&);

struct Program {
  std::string_view name;  // lower case, also the executable's file name
  ProgramEntry run;
  std::string_view about;  // one line for --help
  std::string_view keys;   // the key list for --help
  // The help pages for the present moment of the flight (F1 or ?); none when null.
  HelpPages (*help)() = nullptr;
  // `--chart`: prints the chart and returns the exit status; the option exists when set.
  int (*chart)() = nullptr;
};

// The cycles per second when no --pace is given. The turning and DEPART's climb-out speed act
// per cycle, so the pace decides how the aircraft flies: at one cycle a second DEPART hands
// over at about 360 knots, closest to SKYROUTE's 380 (at five, 790), and one rudder notch
// turns one degree a second.
inline constexpr int kDefaultPace = 1;

struct Options {
  int pace = kDefaultPace;  // cycles per second, 1-60
  bool headless = false;
  bool chart = false;       // print the chart and end
  int start_s = 12 * 3600;  // headless virtual clock at start, seconds since midnight
  bool start_given = false;
  bool clock_offset_given = false;
  long long clock_offset_ns = 0;  // handed over by the program that chained to this one
};

// Runs programs[0] with the options of the command line. The other entries are programs it
// may hand over to (headless, in the same process; in a terminal the executable is started).
int run_main(int argc, char** argv, std::span<const Program> programs);

// Parses the command line into `options`. Returns -1 to go on, or the exit status to end
// with at once (0 after --help or --version, 2 after one line about a bad option).
int parse_options(int argc, char** argv, const Program& program, Options& options);

}  // namespace console

#pragma once
// What a flight has besides its programs, as the run loop sees it: the flight recorder, the
// replay and the logbook (recorded_flight.h), or nothing at all.

#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "app/program.h"
#include "console/console.h"

namespace app {

class FlightServices {
 public:
  virtual ~FlightServices() = default;
  // Before a front end is chosen: reads a replay (its pace becomes the options' pace). Returns
  // -1 to go on, or the exit status to end with (a recording that cannot be read: 2, after
  // one line on standard error; the terminal has not been touched).
  virtual int prepare(Options& options, std::string_view program) = 0;
  // The program a replay begins with, as its recording names it; "" when there is no replay or
  // its recording cannot be read (prepare says why). Asked before prepare, which is then
  // given that program when this executable runs it.
  virtual std::string replay_begins_with(const Options& options) {
    (void)options;
    return {};
  }
  // Before the first program starts: the recording or the replay attached to `console`.
  // Returns -1 to go on, or the exit status to end with.
  virtual int begin(const Options& options, console::Console& console) = 0;
  // A program has ended or handed over: the recording's end record, the replay's check.
  virtual void program_done(console::Console& console) = 0;
  // The flight is over and the terminal given back: the logbook row, and what went wrong on
  // the way (one line each on standard error). Returns the exit status.
  virtual int finish(console::Console& console, const Program& last, int status) = 0;
  // The arguments that carry the recording and the logbook's figures over to the next program
  // of a hand-over.
  virtual std::vector<std::string> hand_over_args() = 0;
};

}  // namespace app

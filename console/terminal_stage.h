#pragma once
// A terminal that is not the process's own, for the terminal front end to draw in. Curses
// writes to a file of the stage's and reads keys from another, under the terminal type the
// stage names, at 80x25; the front end's steady clock is the stage's, and where it would wait
// for a key or a deadline it asks the stage instead. So a flight can be drawn by the very
// front end a player sees, byte for byte, into a file and against a clock that moves only
// when the front end would have waited: no terminal is touched and no time is slept.

#include <cstdint>
#include <cstdio>

namespace console {

class Console;

class TerminalStage {
 public:
  // While a stage lives, the terminal front end's clock (monotonic_ns) is the stage's: it is
  // made before the TerminalHost that draws on it and outlives it. One at a time.
  TerminalStage();
  virtual ~TerminalStage();
  TerminalStage(const TerminalStage&) = delete;
  TerminalStage& operator=(const TerminalStage&) = delete;

  // Where curses writes (a stream with a file descriptor: curses writes to that) and where it
  // reads keys from.
  virtual std::FILE* output() = 0;
  virtual std::FILE* input() = 0;
  // The terminal type, a terminfo name.
  virtual const char* type() const = 0;
  // The steady clock, nanoseconds.
  virtual std::int64_t now_ns() const = 0;
  // Stands in for the wait for a key until `deadline` (on this clock; INT64_MAX: no deadline,
  // only a key ends it). It moves the clock on, and may write keys to the input for the front
  // end to take as typed; it returns when the front end is to look again.
  virtual void wait(Console& console, std::int64_t deadline) = 0;
};

// The stage that lives now, or null: the front end then runs on the real terminal and clock.
TerminalStage* active_stage();

}  // namespace console

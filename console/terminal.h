#pragma once
// The real terminal front end (ncursesw): a host that paces the cycles by the real clock,
// takes the keys as they come and draws the console's screen in the terminal.
//
// terminal.cpp holds the waits, the keys and the pacing, and Ctrl-Z; terminal_screen.cpp
// taking the terminal and giving it back, the drawing, a resize and the last screen;
// terminal_signals.cpp the signals.

#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/overlay.h"
#include "console/pacer.h"
#include "console/time_keys.h"

namespace console {

// The steady clock the terminal paces by, nanoseconds.
std::int64_t monotonic_ns();

// Whether the program `name` can run here: standard input and output a terminal of at least
// 80x25. A program started by a hand-over goes on in a terminal that has become too small
// (`handed_over`). Otherwise one line on standard error says why.
bool terminal_usable(const std::string& name, bool handed_over);

class TerminalHost : public Host {
 public:
  // `name` names the program in messages; `help` gives its help pages (null: no help).
  TerminalHost(int pace, std::string name, HelpPages (*help)());

  // Takes the terminal for the programs: the signal handlers, full-screen mode, and the way
  // a programming error gives the terminal back before its message.
  void take_terminal(const Console& console);
  // The programs have run: their last screen is shown (the terminal is still taken).
  void programs_over(const Console& console);
  // Leaves full-screen mode and restores the terminal as it was.
  void stop();
  // The hand-over: the executable `path`, started with `args` (args[0] its name), replaces
  // this process in the terminal as it stands. Returns only when it cannot be started: the
  // errno, with the terminal taken again.
  int hand_over(const std::string& path, std::vector<std::string> args);

  // The computer's time of day at start, run on by the steady clock (a daylight-saving change
  // or a clock correction during a flight must not make one time step an hour long), at the
  // chosen rate and standing still while the flight is frozen.
  std::int64_t time_of_day_ns() override { return pacer_.program_ns(monotonic_ns()); }
  void wait_cycle(Console& console) override;
  void pause(Console& console, std::int64_t nanos) override;
  std::string read_line(Console& console) override;
  void normal_time() override;
  void replay_over(Console& console) override;
  void replay_diverged(Console& console, const std::string& why) override;
  void set_help(HelpPages (*help)()) { time_keys_.set_help(help); }
  // A status line for row 25 (see status_line.h); it must outlive the host.
  void add_status_line(StatusLine* line) { time_keys_.add_status_line(line); }

  // Shows the console's screen, with this front end's notice on row 25.
  void present(const Console& console);
  [[noreturn]] void leave_on_signal(int signal_number);

 private:
  static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
  enum class WaitEnd { kDeadline, kKey, kTiming };
  // Sets the terminal up (curses) and draws the screen.
  void start(const Console& console);
  // Waits until `deadline` (monotonic); keys go to the console's queue. A key that has
  // arrived ends the wait from `keys_end_from` on (kKey). A pause, a rate change, a suspension
  // or a resize that freezes or thaws the clock ends it at once (kTiming). Without a deadline
  // the process sleeps until a key or a signal.
  WaitEnd wait_until(Console& console, std::int64_t deadline, std::int64_t keys_end_from);
  // Moves every key the terminal has into the queue, or into the line while a prompt reads
  // one; the time keys (help, pause, rate) act at once. Returns whether a key for the program
  // came.
  bool take_keys(Console& console);
  // The clock follows what the time keys have set.
  void follow_time_keys(FrontTime time);
  // Sleeps, showing the screen, for as long as the flight is frozen.
  void hold_while_frozen(Console& console);
  // Ctrl-Z: gives the terminal back, stops, and takes it again on fg; the clock stands still.
  void suspend(Console& console);
  void handle_resize(const Console& console);
  void draw_cell(int row, int column, const Cell& cell);

  std::string name_;
  TimeKeys time_keys_;
  Pacer pacer_;
  // The wait ended for a change of timing (see WaitEnd::kTiming).
  bool timing_changed_ = false;
  std::string end_notice_;  // shown on row 25 instead of the time notice when set
  std::int64_t last_present_ns_ = 0;
  bool reading_line_ = false;  // a typed-input prompt waits: the cursor shows
  // While a prompt reads, keys go straight to its line, so that a pasted line arrives whole
  // however long (the 15-key queue stands for the keyboard buffer of a busy program). Keys
  // after the Enter go to the queue again.
  std::string* line_ = nullptr;
  bool line_done_ = false;
  // Keys of the same burst that found the queue full. They are dropped at the next cycle, as
  // a full keyboard buffer drops them, unless the cycle opens a prompt: then they are the rest
  // of a pasted line ("V", the digits and Enter arrive together).
  std::deque<std::string> overflow_;
  // A key cut the last cycle's wait short: the next cycle, whose readouts show the key's
  // effect, runs at once.
  bool show_key_ = false;
  bool started_ = false;
  bool colors_ = false;
  bool too_small_ = false;
  bool utf8_ = false;
  std::array<std::array<Cell, kColumns>, kRows> shown_{};
  bool shown_valid_ = false;
};

// Leaves the last screen in the terminal once curses has given it back: the debrief is what
// the user came for.
void leave_last_screen(const Console& console);

}  // namespace console

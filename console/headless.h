#pragma once
// The headless front end: a virtual clock that moves only when the program spends time, and
// a driver that reads commands (keys, typed lines, time grants, screen dumps) from a stream
// whenever the program needs time that has not been granted.

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <string>

#include "console/console.h"
#include "console/overlay.h"
#include "console/time_keys.h"

namespace console {

// The screen as text: 25 rows of 80 characters (box and arrow characters as UTF-8).
std::string screen_text(const Screen& screen);
// The colour map: 25 rows of 80 characters, '#' for a reverse-video cell, '.' for a normal one.
std::string attrs_text(const Screen& screen);

class HeadlessHost : public Host {
 public:
  // `name` names the program in messages on standard error.
  HeadlessHost(std::istream& in, std::ostream& out, int pace, std::int64_t start_ns,
               std::string name = "headless");

  // The most one command may grant: one day of program time (`run 86400`, or a day's cycles
  // at the pace). Time granted and not yet spent never exceeds it either, so a script cannot
  // set the program spinning for longer than a day of its own time without reading on.
  static constexpr std::int64_t kMaxGrantNs = 86'400LL * 1'000'000'000LL;
  // Typed lines waiting for a prompt; each keeps what a prompt can take (Console::kMaxLine).
  static constexpr std::size_t kMaxTypedLines = 16;

  std::int64_t time_of_day_ns() override { return now_ns_; }
  void wait_cycle(Console& console) override;
  void pause(Console& console, std::int64_t nanos) override;
  std::string read_line(Console& console) override;
  void normal_time() override { time_.rate = 1; }
  void replay_over(Console& console) override;
  void replay_diverged(Console& console, const std::string& why) override;
  // The driver flies on from here: the commands are read again.
  void controls_taken(Console& console) override;
  // A replay runs as fast as it can: every wait passes at once, no command is read.
  void set_free_running(bool free) { free_running_ = free; }
  // Where F1 and ? find the help pages of the program that runs (null: no help).
  void set_help(HelpPages (*help)()) { time_keys_.set_help(help); }
  // A status line for row 25 (see status_line.h); it must outlive the host.
  void add_status_line(StatusLine* line) { time_keys_.add_status_line(line); }

  // Serves commands after the program has ended, until "quit" or the end of the input (or,
  // where a replay has stopped, until "take" takes its controls).
  void serve_until_quit(Console& console);
  // Flushes the answers: 0 when all of them were written, else 1 after one line on standard
  // error (a full disk, a closed standard output).
  int finish();

 private:
  void spend(Console& console, std::int64_t nanos, bool is_cycle);
  // Reads and carries out one command; false at "quit" or at the end of the input.
  bool serve_one(Console& console);
  [[noreturn]] void quit();

  // Queues a key as a terminal would deliver it: the time keys act at once, except at a
  // prompt, where every key is typed into the line.
  void deliver_key(Console& console, std::string key);
  // The screen as the front end shows it: the program's, with the pause or rate notice.
  Screen shown_screen(const Console& console) const;
  // Adds to the virtual time of day, which stays within one day (readings are times of day).
  void advance(std::int64_t nanos);

  std::istream& in_;
  std::ostream& out_;
  std::string name_;
  std::int64_t period_ns_;      // one cycle's pacing wait
  std::int64_t now_ns_;         // virtual time of day, [0, one day)
  std::int64_t budget_ns_ = 0;  // time granted by "run" and not yet spent
  std::int64_t granted_cycles_ = 0;
  bool in_granted_cycle_ = false;  // the present cycle came from "cycles": its pauses are free
  bool waiting_ = false;           // stopped at a typed-input prompt with no line
  bool free_running_ = false;
  bool may_take_ = false;  // a replay cut short has stopped: "take" flies on from there
  // The help, and P and the rate keys. While the help is open or the flight paused no cycle
  // runs and the virtual clock stands still. Time compression: `run S` grants S x rate
  // seconds of program time. Every cycle still spends one period of program time, so the
  // same cycles read the same clock at any rate.
  TimeKeys time_keys_;
  FrontTime time_;
  std::deque<std::string> typed_lines_;
};

}  // namespace console

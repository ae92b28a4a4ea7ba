#pragma once
// The headless front end: a virtual clock that moves only when the program spends time, and
// a driver that reads commands (keys, typed lines, time grants, screen dumps) from a stream
// whenever the program needs time that has not been granted.

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <string>

#include "console/console.h"

namespace console {

// The screen as text: 25 rows of 80 characters (box and arrow characters as UTF-8).
std::string screen_text(const Screen& screen);
// The colour map: 25 rows of 80 characters, '#' for a reverse-video cell, '.' for a normal one.
std::string attrs_text(const Screen& screen);

class HeadlessHost : public Host {
 public:
  HeadlessHost(std::istream& in, std::ostream& out, int pace, std::int64_t start_ns);

  std::int64_t time_of_day_ns() override { return now_ns_; }
  void wait_cycle(Console& console) override;
  void pause(Console& console, std::int64_t nanos) override;
  std::string read_line(Console& console) override;

  // Serves commands after the program has ended, until "quit" or the end of the input.
  void serve_until_quit(Console& console);

 private:
  void spend(Console& console, std::int64_t nanos, bool is_cycle);
  // Reads and carries out one command; false at "quit" or at the end of the input.
  bool serve_one(Console& console);
  [[noreturn]] void quit();

  std::istream& in_;
  std::ostream& out_;
  std::int64_t period_ns_;      // one cycle's pacing wait
  std::int64_t now_ns_;         // virtual time of day (may run past midnight)
  std::int64_t budget_ns_ = 0;  // time granted by "run" and not yet spent
  std::int64_t granted_cycles_ = 0;
  bool in_granted_cycle_ = false;  // the present cycle came from "cycles": its pauses are free
  bool waiting_ = false;           // stopped at a typed-input prompt with no line
  std::deque<std::string> typed_lines_;
};

}  // namespace console

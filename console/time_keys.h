#pragma once
// The keys a front end keeps for itself while no prompt reads a line: F1 and ? show the
// program's help over the flight (while it shows, every key turns its page or closes it), P
// pauses and continues, + and - make the time faster or slower. Both front ends route their
// keys through here, so the keys act alike in a terminal and headless, and every change of the
// pause or the rate is recorded in the console's journal.

#include <string>

#include "console/console.h"
#include "console/overlay.h"
#include "console/status_line.h"

namespace console {

// The front end's time as the keys set it.
struct FrontTime {
  bool paused = false;
  int rate = 1;  // x1, x2, x4, x8 or x16
};

class TimeKeys {
 public:
  // Where F1 and ? find the help pages of the program that runs (null: no help).
  void set_help(HelpPages (*help)()) { help_source_ = help; }

  // Takes `key` when it is one of these keys, changing `time` or the help: whether it did.
  // A key it does not take goes to the program.
  bool take(Console& console, const std::string& key, FrontTime& time);

  // A status line for row 25; it is offered the keys none of these take (see StatusLine).
  void add_status_line(StatusLine* line) { status_.add(line); }
  // Row 25 as the front end shows it over the program's screen.
  std::string notice(const Console& console, FrontTime time) const;

  bool help_open() const { return help_.open(); }
  const HelpPage& help_page() const { return help_.page(); }

 private:
  HelpPages (*help_source_)() = nullptr;
  HelpViewer help_;
  StatusLines status_;
};

}  // namespace console

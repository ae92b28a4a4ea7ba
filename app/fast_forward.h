#pragma once
// A terminal replay that runs as fast as it goes up to where the controls are taken (a
// practice start, a retry, --take-at): until then the flight runs against a clock of its own
// that moves only as the cycles spend their time, with nothing drawn; from the takeover on, the
// terminal is taken and is the flight's front end in every respect.

#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/terminal.h"

namespace app {

class FastForwardHost : public console::Host {
 public:
  // `terminal` is the front end the flight goes on in; not yet taken.
  FastForwardHost(console::TerminalHost& terminal, int pace);

  std::int64_t time_of_day_ns() override;
  void wait_cycle(console::Console& console) override;
  void pause(console::Console& console, std::int64_t nanos) override;
  std::string read_line(console::Console& console) override;
  void normal_time() override;
  void replay_over(console::Console& console) override;
  void replay_diverged(console::Console& console, const std::string& why) override;
  void controls_taken(console::Console& console) override;

  // Takes the terminal (once): from here on everything is the terminal's.
  void go_live(const console::Console& console);
  bool live() const { return live_; }

 private:
  console::TerminalHost& terminal_;
  std::int64_t period_ns_;
  std::int64_t now_ns_;  // the clock while running ahead, within one day
  bool live_ = false;
};

}  // namespace app

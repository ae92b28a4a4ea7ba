#include "app/status_lines.h"

#include <cstdio>
#include <optional>
#include <string>

#include "app/help_hint.h"
#include "coach/coach.h"
#include "coach/setting.h"
#include "console/console.h"
#include "logbook/logbook.h"

namespace app {

namespace {

// While a replay runs: that it is one, and the key that takes the controls from it (the flight
// then goes on from the present cycle as a new one, recorded and logged as its own).
class ReplayNotice : public console::StatusLine {
 public:
  std::string text(const console::Console& console) override {
    if (!console.replaying() || console.ended()) return "";
    return console.can_take_controls() ? "REPLAY - T takes the controls" : "REPLAY";
  }
  bool key(console::Console& console, const std::string& key) override {
    if ((key != "T" && key != "t") || !console.can_take_controls()) return false;
    console.take_controls_next_cycle();
    return true;
  }
};

// While the demonstration (depart --demo) runs: that it is one, shown as it was flown, and the
// key that takes the controls (the replay's line below takes it).
class DemoNotice : public console::StatusLine {
 public:
  std::string text(const console::Console& console) override {
    if (!console.replaying() || console.ended()) return "";
    return console.can_take_controls() ? "DEMONSTRATION - T takes the controls" : "DEMONSTRATION";
  }
};

// The flights in the logbook; 0 when there is none or it cannot be read (the coach is then
// on, as for a first flight).
int logged_flights() {
  const logbook::PathResult path = logbook::default_logbook_path();
  return path.ok() ? logbook::flights_logged(path.path) : 0;
}

// The coach: in the terminal, on for the first flights in the logbook or as the user last
// chose with H, and H's choice is kept. Headless it starts off and H's choice is not kept: the
// driver is no person learning to fly.
coach::Coach& the_coach(const Options& options) {
  static coach::Coach coach = [&] {
    if (options.headless) return coach::Coach(false, std::nullopt);
    const auto path = coach::choice_path();
    std::optional<bool> stored;
    if (path) {
      std::string problem;
      stored = coach::read_choice(*path, problem);
      if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
    }
    return coach::Coach(coach::on_at_start(stored, logged_flights()), path);
  }();
  return coach;
}

}  // namespace

std::vector<console::StatusLine*> status_lines(const Options& options) {
  std::vector<console::StatusLine*> lines;
  if (options.shipped.demo) {
    static DemoNotice demo;
    lines.push_back(&demo);
  }
  if (!options.recording.replay_path.empty()) {
    static ReplayNotice replay;
    lines.push_back(&replay);
  }
  lines.push_back(&the_coach(options));
  // For the first seconds of each program: where the help is, at the end of the row beside
  // the line above, or alone.
  static HelpHint help_hint;
  lines.push_back(&help_hint);
  return lines;
}

}  // namespace app

#include "app/status_lines.h"

#include "console/console.h"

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
  return lines;
}

}  // namespace app

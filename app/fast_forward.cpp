#include "app/fast_forward.h"

#include "console/clock.h"

namespace app {

// The clock starts at the terminal's time of day and gains kNanosPerSecond / pace on each cycle.
FastForwardHost::FastForwardHost(console::TerminalHost& terminal, int pace)
    : terminal_(terminal),
      period_ns_(console::kNanosPerSecond / pace),
      now_ns_(terminal.time_of_day_ns()) {}

std::int64_t FastForwardHost::time_of_day_ns() {
  return live_ ? terminal_.time_of_day_ns() : now_ns_;
}

void FastForwardHost::wait_cycle(console::Console& console) {
  if (live_) return terminal_.wait_cycle(console);
  now_ns_ = (now_ns_ + period_ns_) % console::kNanosPerDay;
}

void FastForwardHost::pause(console::Console& console, std::int64_t nanos) {
  if (live_) return terminal_.pause(console, nanos);
  // The pause is taken modulo a day before it is added, so the sum stays small before it wraps at
  // midnight.
  now_ns_ = (now_ns_ + nanos % console::kNanosPerDay) % console::kNanosPerDay;
}

std::string FastForwardHost::read_line(console::Console& console) {
  go_live(console);
  return terminal_.read_line(console);
}

void FastForwardHost::normal_time() {
  if (live_) terminal_.normal_time();
}

void FastForwardHost::replay_over(console::Console& console) {
  go_live(console);
  terminal_.replay_over(console);
}

void FastForwardHost::replay_diverged(console::Console& console, const std::string& why) {
  go_live(console);
  terminal_.replay_diverged(console, why);
}

void FastForwardHost::controls_taken(console::Console& console) {
  go_live(console);
  terminal_.controls_taken(console);
}

void FastForwardHost::go_live(const console::Console& console) {
  if (live_) return;
  live_ = true;
  terminal_.take_terminal(console);
}

}  // namespace app

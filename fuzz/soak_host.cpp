/*
 * Keeps a virtual clock that moves only by the durations the feed reports. Each cycle wait_cycle
 * advances time and then has the feed push keys, and read_line types the feed's line through
 * console editing.
 */
#include "fuzz/soak_host.h"

#include "console/clock.h"

namespace soak {

SoakHost::SoakHost(Feed& feed, std::int64_t start_s)
    : feed_(feed), now_ns_(start_s * console::kNanosPerSecond) {}

void SoakHost::wait_cycle(console::Console& console) {
  now_ns_ += feed_.cycle_ns();
  feed_.push_keys(console);
}

void SoakHost::pause(console::Console&, std::int64_t nanos) {
  now_ns_ += nanos;
}

std::string SoakHost::read_line(console::Console& console) {
  ++lines_read_;
  const std::string typed = feed_.typed_line();
  now_ns_ += feed_.typing_ns();
  std::string line;
  for (char c : typed) {
    // Characters after that Enter are dropped.
    if (console.edit_line(line, std::string(1, c))) break;  // an Enter among the keys ends it
  }
  return line;
}

}  // namespace soak

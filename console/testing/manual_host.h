#pragma once
// A console front end for in-process tests: the time of day is set by hand, waits return at
// once (a cycle's wait may advance the clock by a fixed step), and typed lines come from a
// queue. Running out of typed lines is a test error.

#include <cstdint>
#include <deque>
#include <string>

#include "console/clock.h"
#include "console/console.h"

namespace console::testing {

class ManualHost : public Host {
 public:
  explicit ManualHost(std::int64_t start_s = 12 * 3600) : now_ns_(start_s * kNanosPerSecond) {}

  std::int64_t time_of_day_ns() override { return now_ns_; }
  void wait_cycle(Console&) override { now_ns_ += cycle_step_ns; }
  void pause(Console&, std::int64_t nanos) override { now_ns_ += nanos; }
  std::string read_line(Console& console) override;

  void advance_s(double seconds) { now_ns_ += static_cast<std::int64_t>(seconds * 1e9); }
  void set_time_s(double seconds) { now_ns_ = static_cast<std::int64_t>(seconds * 1e9); }

  std::int64_t cycle_step_ns = 0;       // time each cycle's wait spends (0: the clock stands)
  std::deque<std::string> typed_lines;  // lines for input_line, echoed as typed
  double seconds_per_line = 0;          // time the "typist" takes for each line

 private:
  std::int64_t now_ns_;
};

// A console on a ManualHost, for tests.
struct TestConsole {
  ManualHost host;
  Console console{host};
};

}  // namespace console::testing

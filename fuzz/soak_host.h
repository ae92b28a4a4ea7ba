#pragma once
// An in-process console front end for long unattended runs: a virtual clock, and keys, typed
// lines and the time they take supplied by a Feed (seeded random input for the soak runs, the
// fuzzer's bytes for the fuzz targets). Nothing here waits for real time.

#include <cstdint>
#include <string>

#include "console/console.h"

namespace soak {

// Where the input of a run comes from.
class Feed {
 public:
  virtual ~Feed() = default;
  // Nanoseconds the pacing wait at the top of a cycle spends.
  virtual std::int64_t cycle_ns() = 0;
  // Keys that arrive during that wait, pushed into the console's key queue.
  virtual void push_keys(console::Console& console) = 0;
  // One typed line for a prompt, as the typist presses the keys (Enter not included).
  virtual std::string typed_line() = 0;
  // Nanoseconds the typist takes over that line.
  virtual std::int64_t typing_ns() = 0;
};

class SoakHost : public console::Host {
 public:
  SoakHost(Feed& feed, std::int64_t start_s);

  std::int64_t time_of_day_ns() override { return now_ns_; }
  void wait_cycle(console::Console& console) override;
  void pause(console::Console& console, std::int64_t nanos) override;
  // Types the feed's line key by key through the console's line editing, with its echo.
  std::string read_line(console::Console& console) override;

  std::int64_t lines_read() const { return lines_read_; }

 private:
  Feed& feed_;
  std::int64_t now_ns_;  // virtual time since the start day's midnight; runs past midnight
  std::int64_t lines_read_ = 0;
};

}  // namespace soak

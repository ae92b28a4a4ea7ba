// libFuzzer target: any bytes as a flight recording. The loader either refuses them in one
// line naming the file and the line, or gives a recording that replays through both
// programs; the replay then ends as recorded, runs out, or stops where the flight leaves the
// recording, always within a few seconds' cycles of the last record: an edited recording
// never sets a program running for ever. Seeded from the reference recordings
// (report/tests/fixtures/*.flight.txt); see scripts/fuzz. Built twice: fuzz_recording replays
// what loads, fuzz_recording_loader only loads, at many times the rate.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/clock.h"
#include "console/console.h"
#include "depart/depart.h"
#include "recorder/recording.h"
#include "skyroute/skyroute.h"

namespace {

struct Stopped {};

// Nobody at the keys: time passes only as the programs ask for it.
class ReplayHost : public console::Host {
 public:
  explicit ReplayHost(int pace) : cycle_ns_(console::kNanosPerSecond / pace) {}
  std::int64_t time_of_day_ns() override { return now_ns_; }
  void wait_cycle(console::Console&) override { now_ns_ = (now_ns_ + cycle_ns_) % kDay; }
  void pause(console::Console&, std::int64_t nanos) override {
    now_ns_ = (now_ns_ + nanos % kDay) % kDay;
  }
  std::string read_line(console::Console&) override { std::abort(); }  // a replay types its own
  void replay_over(console::Console&) override { throw Stopped{}; }
  void replay_diverged(console::Console&, const std::string& why) override {
    if (why.empty()) fail("a replay stopped without saying why");
    throw Stopped{};
  }

  [[noreturn]] static void fail(const std::string& what) {
    std::fprintf(stderr, "recording fuzz: %s\n", what.c_str());
    std::abort();
  }

 private:
  static constexpr std::int64_t kDay = console::kNanosPerDay;
  std::int64_t now_ns_ = 12 * 3600 * console::kNanosPerSecond;
  std::int64_t cycle_ns_;
};

// The input as a file the loader opens by name, made once and rewritten for each input.
const std::string& input_path(const std::uint8_t* data, std::size_t size) {
  static const int fd = memfd_create("recording", 0);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
    ReplayHost::fail("cannot write the input to a memory file");
  }
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = input_path(data, size);
  std::string error;
  auto recording = recorder::load(path, error);
  if (!recording) {
    // One line, naming the file, with no byte that could steer a terminal.
    if (error.rfind(path, 0) != 0) ReplayHost::fail("an error that does not name the file");
    for (unsigned char c : error) {
      if (c < 0x20 || c == 0x7f) ReplayHost::fail("a control byte in the error: " + error);
    }
    return 0;
  }
#ifdef AIRLINER_FUZZ_LOAD_ONLY
  // The loader alone, many times faster: the replay's share is the other target's.
  return 0;
#endif
  if (recording->records.empty()) return 0;
  std::int64_t last_cycle = 0;
  for (const auto& record : recording->records) last_cycle = std::max(last_cycle, record.cycle);
  std::string program = recording->records.front().text;
  recorder::Replay replay(std::move(*recording));
  const std::int64_t bound = last_cycle + replay.max_cycles_without_clock() + 1;
  ReplayHost host(replay.recording().pace);
  console::Console console(host);
  console.set_replay(&replay);
  for (;;) {
    console.restart_program(program);
    try {
      if (program == "depart") {
        depart::run(console);
      } else {
        skyroute::run(console);
      }
    } catch (const Stopped&) {
      if (console.cycle_count() > bound) ReplayHost::fail("a replay ran past its recording");
      return 0;
    }
    if (console.cycle_count() > bound) ReplayHost::fail("a replay ran past its recording");
    std::string why;
    const char* how = console.outcome() == console::Outcome::kChained ? "chained" : "ended";
    if (!replay.ended_as_recorded(how, console::screen_digest(console.screen()), why)) return 0;
    if (console.outcome() != console::Outcome::kChained) return 0;
    program = console.chain_target();
    if (program != "skyroute") return 0;
  }
}

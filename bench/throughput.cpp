// Headless throughput: how many cycles a second the programs run through the headless console
// with the whole screen model, when nothing paces them. Each flight phase is set up once (a
// real start-up, then keys or a state as at the start of the phase), copied, and replayed from
// that copy for as many cycles as the phase lasts; the copy is put back with the timing paused.
//
//   SKYROUTE cruise:          the start-up, then the climb and cruise with no keys
//   SKYROUTE final approach:  the cruise state switched to the final approach at the entry
//                             point, flaps and wheels down, descending on the glide path
//   DEPART roll:              the start-up and briefing, brake released, full thrust
//
// The host is the headless driver itself, granted cycles through its own "cycles" command, so
// its virtual clock moves 1/pace second per cycle and nothing waits. A grant is at most one
// day of program time: the commands are one day's cycles, as often as the host asks. Each
// phase runs at pace 1 (the programs' default) and at pace 5, the benchmark's argument.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>

#include "console/clock.h"
#include "console/headless.h"
#include "depart/cycle.h"
#include "depart/start_up.h"
#include "depart/state.h"
#include "skyroute/approach/runway.h"
#include "skyroute/core/cycle.h"
#include "skyroute/core/startup.h"
#include "skyroute/core/state.h"

namespace {

// An endless input of the same command line.
class Repeated : public std::streambuf {
 public:
  explicit Repeated(std::string line) : line_(std::move(line)) { rewind(); }

 protected:
  int_type underflow() override {
    rewind();
    return traits_type::to_int_type(line_[0]);
  }

 private:
  void rewind() { setg(line_.data(), line_.data(), line_.data() + line_.size()); }
  std::string line_;
};

// The headless console at `pace`, granted a day's cycles at a time for as long as a run goes on.
class HeadlessConsole {
 public:
  explicit HeadlessConsole(int pace)
      : grants_("cycles " + std::to_string(86'400 * pace) + "\n"),
        commands_(&grants_),
        host_(commands_, replies_, pace, 12 * 3600 * console::kNanosPerSecond),
        console_(host_) {}

  console::Console& console() { return console_; }

  // A copy of the console (screen, keys, clock offset, random generator) to return to.
  struct Mark {
    console::Console console;
    std::int64_t host_ns;  // the host's virtual clock when the copy was taken
  };
  Mark mark() { return Mark{console_, host_.time_of_day_ns()}; }
  // Back to the copy. The host's clock keeps running forward, so the console's clock offset
  // takes up the difference: the program reads the same time of day as at the copy.
  void restore(const Mark& mark) {
    console_ = mark.console;
    const std::int64_t moved = host_.time_of_day_ns() - mark.host_ns;
    console_.set_clock_offset_ns(mark.console.clock_offset_ns() - moved);
  }

 private:
  Repeated grants_;
  std::istream commands_;
  std::ostringstream replies_;
  console::HeadlessHost host_;
  console::Console console_;
};

// One phase of a flight, ready to replay: the state at its start and how many cycles it lasts.
template <typename State, typename Extra>
struct Phase {
  HeadlessConsole* headless;
  std::optional<HeadlessConsole::Mark> console_mark;
  State state;
  Extra extra;
  std::int64_t cycles;  // cycles the phase lasts from the mark
};

// Runs `cycle` once per benchmark iteration; at the end of the phase the mark is put back.
template <typename Phase, typename Restore, typename Cycle>
void replay(benchmark::State& bench, Phase& phase, Restore restore, Cycle cycle) {
  restore();
  std::int64_t left = phase.cycles;
  for (auto _ : bench) {
    if (left == 0) {
      bench.PauseTiming();
      restore();
      left = phase.cycles;
      bench.ResumeTiming();
    }
    cycle();
    --left;
  }
  bench.SetItemsProcessed(bench.iterations());
  bench.counters["phase_cycles"] = static_cast<double>(phase.cycles);
}

[[noreturn]] void give_up(const char* why) {
  std::fprintf(stderr, "throughput: %s\n", why);
  std::exit(1);
}

// ---- SKYROUTE

struct NoExtra {};
using SkyrouteCruise = Phase<skyroute::State, NoExtra>;

// Cycles from the present state until `done` (or the program ends), at most `limit`.
std::int64_t skyroute_cycles_until(HeadlessConsole& headless,
                                   const std::function<bool(const skyroute::State&)>& done,
                                   std::int64_t limit) {
  std::int64_t n = 0;
  while (n < limit && !headless.console().ended() && !done(skyroute::state())) {
    headless.console().begin_cycle();
    skyroute::cycle_once();
    ++n;
  }
  return n;
}

SkyrouteCruise& skyroute_phase(bool final_approach, int pace) {
  // A console and a phase of each kind for each pace, made once.
  static std::map<int, std::unique_ptr<HeadlessConsole>> consoles;
  static std::map<std::pair<bool, int>, SkyrouteCruise> phases;
  if (const auto made = phases.find({final_approach, pace}); made != phases.end()) {
    return made->second;
  }
  SkyrouteCruise& phase = phases[{final_approach, pace}];
  auto& made_console = consoles[pace];
  if (!made_console) made_console = std::make_unique<HeadlessConsole>(pace);
  HeadlessConsole& headless = *made_console;

  console::Console& con = headless.console();
  con.restart_program("skyroute");
  skyroute::bind_console(con);
  skyroute::start_up();
  // A few seconds of flight, so that every readout has been drawn at least once.
  skyroute_cycles_until(
      headless, [](const skyroute::State&) { return false; }, 25);
  skyroute::State& s = skyroute::state();
  if (final_approach) {
    // As the capture leaves it, on the runway heading at the approach entry point (the
    // start-up's position in the runway frame), configured for landing: flaps and wheels
    // down, thrust at the start position, 3 degrees nose down, which flies about 155 knots and
    // 820 feet a minute down, close to the glide path.
    s.approach_mode = 1;
    s.tuned_runway_heading_deg = 75;
    s.heading_deg = 75;
    s.rudder_pos = 0;
    s.altitude_ft = 1900;
    s.prev_runway_dist_ft = skyroute::kApproachEntryDistFt;
    s.prev_lateral_offset_ft = 0;
    s.flaps_pos = skyroute::kDown;
    s.wheels_pos = skyroute::kDown;
    s.throttle_pos = skyroute::kThrottleClimb;
    s.pitch_deg = -3;
    s.pitch_marker = 3;
  }
  phase.headless = &headless;
  phase.console_mark = headless.mark();
  phase.state = s;
  // The cruise goes on for hours; a replay of ten minutes keeps it representative. The final
  // approach lasts until the wheels touch.
  const std::int64_t limit = 10 * 60 * pace;
  phase.cycles = skyroute_cycles_until(
      headless,
      [final_approach](const skyroute::State& now) {
        return final_approach ? now.on_ground == 1.0f || now.approach_mode != 1.0f
                              : now.approach_mode == 1.0f;
      },
      limit);
  if (headless.console().ended()) --phase.cycles;  // the cycle that ended it is not replayed
  if (phase.cycles < 20 * pace) give_up("the SKYROUTE phase lasts less than 20 seconds");
  return phase;
}

void run_skyroute(benchmark::State& bench, bool final_approach) {
  SkyrouteCruise& phase = skyroute_phase(final_approach, static_cast<int>(bench.range(0)));
  replay(
      bench, phase,
      [&phase] {
        phase.headless->restore(*phase.console_mark);
        skyroute::state() = phase.state;
      },
      [&phase] {
        phase.headless->console().begin_cycle();
        skyroute::cycle_once();
      });
}

void BM_SkyrouteCruise(benchmark::State& bench) {
  run_skyroute(bench, false);
}
void BM_SkyrouteFinalApproach(benchmark::State& bench) {
  run_skyroute(bench, true);
}

// ---- DEPART

using DepartRoll = Phase<depart::State, depart::Entry>;

DepartRoll& depart_roll(int pace) {
  static std::map<int, std::unique_ptr<HeadlessConsole>> consoles;
  static std::map<int, DepartRoll> phases;
  if (const auto made = phases.find(pace); made != phases.end()) return made->second;
  DepartRoll& phase = phases[pace];
  consoles[pace] = std::make_unique<HeadlessConsole>(pace);
  HeadlessConsole& headless = *consoles[pace];

  console::Console& con = headless.console();
  con.restart_program("depart");
  depart::bind_console(con);
  depart::start_up();  // the briefing's pauses pass whole inside granted cycles
  depart::Entry entry = depart::Entry::kView;
  con.keys().push("B");
  con.keys().push("F");
  // Until the roll has begun and the aircraft moves.
  for (int n = 0; n < 200 && !(depart::state().roll_started && depart::state().airspeed_kt > 0);
       ++n) {
    entry = depart::takeoff_cycle(entry);
  }
  if (!depart::state().roll_started) give_up("the DEPART roll did not begin");
  phase.headless = &headless;
  phase.console_mark = headless.mark();
  phase.state = depart::state();
  phase.extra = entry;
  // The roll lasts until the runway runs out or the heading drift takes the aircraft off it:
  // no one steers or rotates.
  std::int64_t n = 0;
  while (n < 10 * 60 * pace && !con.ended() && !depart::state().airborne) {
    entry = depart::takeoff_cycle(entry);
    ++n;
  }
  phase.cycles = con.ended() ? n - 1 : n;
  if (phase.cycles < 20 * pace) give_up("the DEPART roll lasts less than 20 seconds");
  return phase;
}

void BM_DepartRoll(benchmark::State& bench) {
  DepartRoll& phase = depart_roll(static_cast<int>(bench.range(0)));
  depart::Entry entry = phase.extra;
  replay(
      bench, phase,
      [&phase, &entry] {
        phase.headless->restore(*phase.console_mark);
        depart::state() = phase.state;
        entry = phase.extra;
      },
      [&entry] { entry = depart::takeoff_cycle(entry); });
}

}  // namespace

// The argument is the pace.
BENCHMARK(BM_SkyrouteCruise)->Arg(1)->Arg(5);
BENCHMARK(BM_SkyrouteFinalApproach)->Arg(1)->Arg(5);
BENCHMARK(BM_DepartRoll)->Arg(1)->Arg(5);

BENCHMARK_MAIN();

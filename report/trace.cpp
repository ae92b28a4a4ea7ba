/*
 * Replays a recording by running the real DEPART and SKYROUTE code against a console whose host,
 * SamplingHost, reads the running program's state into a Sample at every wait_cycle and then moves
 * its own clock on by one cycle. replay_flight loads the file and starts the program named by the
 * first record. It loops while a program chains to SKYROUTE. The end of the recording and any
 * divergence come back as exceptions the host throws out of the program's run, caught in that
 * loop. Once the last program stops, the final screen and, after SKYROUTE, the approach and
 * landing figures are read from the state.
 */
#include "report/trace.h"

#include <cmath>
#include <functional>

#include "console/clock.h"
#include "console/console.h"
#include "console/journal.h"
#include "depart/depart.h"
#include "depart/state.h"
#include "recorder/recording.h"
#include "skyroute/core/state.h"
#include "skyroute/skyroute.h"

namespace report {

namespace {

// The recording ran out before the flight ended.
struct CutShort {};
// The flight no longer follows its recording (an edited file, another version).
struct Diverged {
  // Passed on unchanged as the ReplayFailure message.
  std::string why;
};

// A front end with nobody at it: time passes only as the programs ask for it (the replay
// supplies every clock reading anyway), and the start of every cycle is the moment the
// previous cycle has ended, where the state is read.
class SamplingHost : public console::Host {
 public:
  // One cycle lasts a second divided by the pace, in whole nanoseconds: at pace 4 a cycle is
  // 250,000,000 ns.
  SamplingHost(int pace, std::function<void()> cycle_done)
      : cycle_ns_(console::kNanosPerSecond / pace), cycle_done_(std::move(cycle_done)) {}
  std::int64_t time_of_day_ns() override { return now_ns_; }
  // The sample is taken before the clock moves, so it holds the state this cycle left behind.
  void wait_cycle(console::Console&) override {
    cycle_done_();
    // Wraps at midnight, so the clock always stays within one day.
    now_ns_ = (now_ns_ + cycle_ns_) % console::kNanosPerDay;
  }
  void pause(console::Console&, std::int64_t nanos) override {
    // Reducing nanos first keeps the sum under two days, so one modulo brings it back into the
    // day.
    now_ns_ = (now_ns_ + nanos % console::kNanosPerDay) % console::kNanosPerDay;
  }
  std::string read_line(console::Console&) override { return ""; }  // a replay types its own
  // Thrown through depart::run or skyroute::run to replay_flight, which keeps the flight but marks
  // it incomplete.
  void replay_over(console::Console&) override { throw CutShort{}; }
  void replay_diverged(console::Console&, const std::string& why) override { throw Diverged{why}; }

 private:
  std::int64_t now_ns_ = 12 * 3600 * console::kNanosPerSecond;
  std::int64_t cycle_ns_;
  std::function<void()> cycle_done_;
};

// Strips leading and trailing blanks, so " TO " gives "TO". An empty or all-blank flag gives "".
std::string trimmed_flag(const std::string& flag) {
  const auto first = flag.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return flag.substr(first, flag.find_last_not_of(' ') - first + 1);
}

// What both programs' states hold under the same names; `down` is their levers' down position.
template <typename State>
Sample common_sample(const State& s, float down) {
  Sample sample;
  sample.clock = s.clock_text;
  sample.altitude_ft = s.altitude_ft;
  sample.airspeed_kt = s.airspeed_kt;
  sample.vertical_speed_fpm = s.vertical_speed_fpm;
  sample.heading_deg = s.heading_deg;
  sample.pitch_deg = s.pitch_deg;
  // Casting truncates toward zero, so a lever at 4.0 reads 4.
  sample.throttle = static_cast<int>(s.throttle_pos);
  // An exact match with the down position is needed; any other position reads as up.
  sample.flaps_down = s.flaps_pos == down;
  sample.wheels_down = s.wheels_pos == down;
  sample.fuel_lb = s.fuel_lb;
  return sample;
}

Sample depart_sample() {
  const depart::State& s = depart::state();
  Sample sample = common_sample(s, depart::kDown);
  // Being airborne is tested first, so a takeoff roll that has lifted off reads as climb-out.
  sample.phase = s.airborne       ? Phase::kClimbOut
                 : s.roll_started ? Phase::kTakeoffRoll
                                  : Phase::kBriefing;
  return sample;
}

Sample skyroute_sample() {
  const skyroute::State& s = skyroute::state();
  Sample sample = common_sample(s, skyroute::kDown);
  // On the ground is tested first, so after touchdown the phase is roll-out even while
  // approach_mode stays 1.
  sample.phase = s.on_ground == 1       ? Phase::kRollOut
                 : s.approach_mode == 1 ? Phase::kFinalApproach
                                        : Phase::kCruise;
  sample.lat_deg = s.dr_lat_deg;
  sample.long_deg_w = s.dr_long_deg;
  // The approach step leaves this cycle's position in the "previous" fields for the next one;
  // in the cycle of the capture they hold the entry position.
  sample.runway_dist_ft = s.prev_runway_dist_ft;
  sample.lateral_offset_ft = s.prev_lateral_offset_ft;
  sample.vor_freq_mhz = s.vor_freq_set_mhz;
  sample.vor_radial_deg = s.vor_radial_deg;
  sample.vor_flag = trimmed_flag(s.vor_flag);
  sample.dme_nm = s.dme_nm;
  sample.marker_lamp = s.marker_lamp == 1;
  return sample;
}

// Rows from 1 up to, but not including, kRows, each built from the character byte of columns 1 to
// kColumns.
std::vector<std::string> screen_rows(const console::Screen& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row < console::kRows; ++row) {
    std::string text;
    for (int column = 1; column <= console::kColumns; ++column) {
      text += static_cast<char>(screen.cell(row, column).ch);
    }
    // find_last_not_of gives npos on an all-blank row, and npos + 1 wraps to 0, so erase leaves
    // the row empty.
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(std::move(text));
  }
  return rows;
}

// What SKYROUTE's state says of the approach and the landing once it has ended.
void read_landing(Flight& flight) {
  const skyroute::State& s = skyroute::state();
  // Nothing is reported without a captured approach. The station is known from the capture, and a
  // Landing only once on_ground is 1.
  if (s.approach_mode != 1) return;
  flight.station_mhz = s.vor_freq_set_mhz;
  if (s.on_ground != 1) return;
  Landing landing;
  landing.touchdown_dist_ft = s.touchdown_dist_ft;
  landing.touchdown_lateral_ft = s.touchdown_lateral_ft;
  landing.touchdown_vertical_speed_fpm = s.touchdown_vertical_speed_fpm;
  landing.touchdown_airspeed_kt = s.touchdown_airspeed_kt;
  landing.touchdown_pitch_deg = s.touchdown_pitch_deg;
  // The rest position comes from the current fields, not the "previous" ones sampled each cycle.
  landing.rest_dist_ft = s.runway_dist_ft;
  landing.rest_lateral_ft = s.lateral_offset_ft;
  landing.end_cause = static_cast<skyroute::Ending>(s.end_cause);
  flight.landing = landing;
}

}  // namespace

std::string_view phase_name(Phase phase) {
  switch (phase) {
    case Phase::kBriefing:
      return "briefing";
    case Phase::kTakeoffRoll:
      return "takeoff-roll";
    case Phase::kClimbOut:
      return "climb-out";
    case Phase::kCruise:
      return "cruise";
    case Phase::kFinalApproach:
      return "final-approach";
    case Phase::kRollOut:
      return "roll-out";
  }
  return "";
}

// fail records the kind and message and returns nullopt, which converts to an empty
// optional<Flight> at each return.
std::optional<Flight> replay_flight(const std::filesystem::path& path, ReplayFailure& failure) {
  const auto fail = [&](ReplayFailure::Kind kind, std::string message) {
    failure.kind = kind;
    failure.message = std::move(message);
    return std::nullopt;
  };
  std::string error;
  auto recording = recorder::load(path, error);
  if (!recording) return fail(ReplayFailure::Kind::kUnreadable, error);
  if (recording->records.empty()) {
    return fail(ReplayFailure::Kind::kUnreadable,
                path.string() + ": the recording holds no flight");
  }
  Flight flight;
  flight.date = recording->date;
  flight.start_time = recording->start_time;
  flight.utc_offset_min = recording->utc_offset_min;
  flight.pace = recording->pace;
  // The first record's text names the program the flight started in.
  std::string program = recording->records.front().text;
  recorder::Replay replay(std::move(*recording));

  // The host has to exist before the console, so take_sample reaches the console through this
  // pointer, set right after the console is built. It is only called from within the run.
  console::Console* running = nullptr;
  const auto take_sample = [&] {
    // Any name other than "depart" reads SKYROUTE's state.
    Sample sample = running->program_name() == "depart" ? depart_sample() : skyroute_sample();
    sample.program = running->program_name();
    sample.cycle = running->cycle_count();
    flight.samples.push_back(std::move(sample));
  };
  SamplingHost host(flight.pace, take_sample);
  console::Console console(host);
  running = &console;
  console.set_replay(&replay);
  for (;;) {
    // The same console and replay are reused, so a chained program goes on reading the recording
    // where the previous one stopped.
    console.restart_program(program);
    try {
      if (program == "depart") {
        depart::run(console);
      } else {
        skyroute::run(console);
      }
    } catch (const CutShort&) {
      flight.complete = false;
      break;
    } catch (const Diverged& diverged) {
      return fail(ReplayFailure::Kind::kDiverged, diverged.why);
    }
    take_sample();  // the cycle that ended the program
    std::string why;
    const char* how = console.outcome() == console::Outcome::kChained ? "chained" : "ended";
    // The way the program stopped and a digest of its final screen must match the recording.
    // Otherwise the replay has gone off course even though every input was consumed.
    if (!replay.ended_as_recorded(how, console::screen_digest(console.screen()), why)) {
      return fail(ReplayFailure::Kind::kDiverged,
                  path.string() + ": the flight does not replay as recorded: " + why);
    }
    // A program that ends rather than chains leaves `program` naming it. So read_landing below
    // runs only when SKYROUTE was last.
    if (console.outcome() != console::Outcome::kChained) break;
    program = console.chain_target();
    // Any chain is accepted only if its target is SKYROUTE.
    if (program != "skyroute") {
      return fail(ReplayFailure::Kind::kUnreadable, path.string() + ": the flight hands over to " +
                                                        program + ", which cannot follow");
    }
  }
  flight.last_screen = screen_rows(console.screen());
  if (program == "skyroute") read_landing(flight);
  return flight;
}

}  // namespace report

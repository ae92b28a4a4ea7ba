// Faults the soak runs and fuzz targets found, each kept as the smallest flight that shows it.

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "console/clock.h"
#include "fuzz/flights.h"
#include "fuzz/invariants.h"
#include "skyroute/core/cycle.h"
#include "skyroute/core/startup.h"
#include "skyroute/core/state.h"

namespace soak {
namespace {

// One key per cycle from a list, one second per cycle.
class ScriptFeed : public Feed {
 public:
  std::deque<std::string> keys;
  std::int64_t cycle_ns() override { return console::kNanosPerSecond; }
  void push_keys(console::Console& console) override {
    if (keys.empty()) return;
    if (!keys.front().empty()) console.keys().push(keys.front());
    keys.pop_front();
  }
  std::string typed_line() override { return ""; }
  std::int64_t typing_ns() override { return 0; }
};

// A go-around asked for in the very cycle of a good touchdown comes too late: the touchdown
// is judged and the roll-out follows. The request must not outlive the touchdown, or the turn
// step turns as in the air on the runway and the rudder arrow shows a rudder that the
// roll-out has already centred.
TEST(Findings, GoAroundInTheTouchdownCycleIsDropped) {
  ScriptFeed feed;
  SoakHost host(feed, 12 * 3600);
  console::Console console(host);
  skyroute::bind_console(console);
  skyroute::start_up();
  skyroute::State& s = skyroute::state();
  // Flared at idle, 4 feet above the runway, sinking 5 feet a second: the next clock second
  // puts the wheels on the runway, 400 feet inside the threshold on the centreline.
  s.approach_mode = 1;
  s.tuned_runway_heading_deg = 75;
  s.heading_deg = 75;
  s.altitude_ft = 4;
  s.pitch_deg = 1;
  s.pitch_marker = 1;
  s.stall_flag = 1;
  s.flare_altitude_ft = 40;
  s.vertical_speed_fpm = -300;
  s.throttle_pos = skyroute::kThrottleIdle;
  s.flaps_pos = skyroute::kDown;
  s.wheels_pos = skyroute::kDown;
  s.prev_runway_dist_ft = 500;
  s.prev_lateral_offset_ft = 0;
  s.crosswind_kt = 0;

  feed.keys = {"G", ",", ",", ""};
  for (int cycle = 1; cycle <= 4; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    console.begin_cycle();
    skyroute::cycle_once();
    ASSERT_FALSE(console.ended()) << "end cause " << s.end_cause;
    EXPECT_EQ(s.on_ground, 1);
    EXPECT_EQ(skyroute_violation(), "");
    EXPECT_EQ(s.heading_deg, 75);
  }
}

}  // namespace
}  // namespace soak

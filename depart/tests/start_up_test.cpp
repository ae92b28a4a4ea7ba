#include "depart/start_up.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/random.h"
#include "console/testing/screen_fixture.h"
#include "depart/cycle.h"
#include "depart_test_support.h"

namespace depart {
namespace {

using testing::DepartTest;
using testing::row_trimmed;

// Keeps the screen as it stood at every pause, and how long each pause was.
class PauseRecorder : public console::testing::ManualHost {
 public:
  using ManualHost::ManualHost;
  void pause(console::Console& console, std::int64_t nanos) override {
    screens.push_back(console.screen());
    pause_ns.push_back(nanos);
    ManualHost::pause(console, nanos);
  }
  std::vector<console::Screen> screens;
  std::vector<std::int64_t> pause_ns;
};

class StartUpTest : public DepartTest {
 protected:
  StartUpTest() { bind_console(console); }
  PauseRecorder host{10 * 3600 + 15 * 60 + 42};
  console::Console console{host};
};

TEST_F(StartUpTest, BriefingScreensHoldSevenThenThreeSeconds) {
  start_up();
  ASSERT_EQ(host.screens.size(), 2u);
  EXPECT_SCREEN_MATCHES(host.screens[0], "depart/tests/fixtures/briefing_1.txt");
  EXPECT_SCREEN_MATCHES(host.screens[1], "depart/tests/fixtures/briefing_2.txt");
  EXPECT_EQ(host.pause_ns, (std::vector<std::int64_t>{7'000'000'000, 3'000'000'000}));
}

TEST_F(StartUpTest, ClockIsSetAfterTheBriefing) {
  start_up();
  EXPECT_EQ(s.clock_text, "07:59:00");
  EXPECT_EQ(s.clock_s, 28740.0f);
  EXPECT_EQ(s.last_cycle_clock_s, 28740.0f);
  host.advance_s(61);
  EXPECT_EQ(console.read_clock(), "08:00:01");
}

TEST_F(StartUpTest, FirstReadoutUpdateShowsThePanelWithTheStandingRunway) {
  start_up();
  EXPECT_EQ(takeoff_cycle(Entry::kView), Entry::kTop);  // brake set: next pass at T
  EXPECT_SCREEN_MATCHES(console.screen(), "depart/tests/fixtures/panel_start.txt");
  // The first fuel burn sets the per cent; the next readout update shows it.
  takeoff_cycle(Entry::kTop);
  EXPECT_EQ(row_trimmed(console.screen(), 2).substr(0, 10), "200000  64");
}

TEST_F(StartUpTest, KeysTypedDuringTheBriefingWaitForTheCycle) {
  console.keys().push("B");
  start_up();
  EXPECT_FALSE(s.brake_released);
  takeoff_cycle(Entry::kView);
  EXPECT_TRUE(s.brake_released);
  EXPECT_TRUE(s.roll_started);
}

// The seconds of the clock at start pick the seed, 10 × seconds.
TEST(StartUpSeed, SecondsOfTheClockPickTheSeed) {
  for (int seconds : {0, 59}) {
    console::testing::TestConsole tc;
    tc.host.set_time_s(8 * 3600 + 30 * 60 + seconds);
    bind_console(tc.console);
    start_up();
    console::Random expected;
    expected.seed(10 * seconds);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(tc.console.random_unit(), expected.next_unit()) << "seconds " << seconds;
    }
  }
}

}  // namespace
}  // namespace depart

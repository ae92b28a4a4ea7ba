// Whole runs of the depart executable through the headless driver, as a user would drive it:
// the briefing, and takeoffs that end in each of the endings or hand over to SKYROUTE.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/testing/headless_process.h"
#include "console/testing/screen_fixture.h"

namespace depart {
namespace {

// What the driver printed: each `status` line, and each `screen` or `attrs` dump (25 rows).
struct Transcript {
  std::vector<std::string> statuses;
  std::vector<std::string> dumps;  // 25 rows and the closing "." line
};

Transcript run_driver(const std::string& executable, const std::vector<std::string>& options,
                      const std::string& commands) {
  std::vector<std::string> args{"--headless"};
  args.insert(args.end(), options.begin(), options.end());
  const auto run = console::testing::run_batch(executable, args, commands + "quit\n");
  EXPECT_EQ(run.status, 0) << run.command;
  Transcript transcript;
  std::string dump;
  int rows = 0;
  for (const std::string& line : run.lines) {
    if (rows == 0 && line.rfind("program=", 0) == 0) {
      transcript.statuses.push_back(line);
    } else if (rows == 25) {
      EXPECT_EQ(line, ".");
      transcript.dumps.push_back(dump + ".\n");
      dump.clear();
      rows = 0;
    } else {
      EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
      dump += line + "\n";
      ++rows;
    }
  }
  return transcript;
}

const std::string kDepart = DEPART_EXECUTABLE;
const std::string kSkyroute = SKYROUTE_EXECUTABLE;

// After the briefing (10 s): brake off, full thrust, flaps down. The start at 12:00:00
// seeds the heading disturbances, so the steering below fits this start time only: the
// heading drifts by 2 at 18 s and by 1 at 36 s and 54 s of the roll.
const std::string kRollOut = "run 10\nkeys BFL\n";
const std::string kSteerDownTheRunway =
    "run 22\nkeys ...\nrun 7\nkeys ,\nrun 7\nkeys ..\nrun 1\nkeys ,\nrun 17\nkeys ..\nrun 1\n"
    "keys ,\nrun 9\n";  // 64 s rolled: about 150 knots
const std::string kRotate = "key 2\nrun 2\n";
const std::string kLook = "status\nscreen\nattrs\n";

TEST(Driver, BriefingThenPanelAfterTheFirstReadoutUpdate) {
  const Transcript t = run_driver(
      kDepart, {}, "screen\nattrs\nrun 7\nscreen\nattrs\nrun 3\ncycles 1\nscreen\nattrs\nstatus\n");
  ASSERT_EQ(t.dumps.size(), 6u);
  // Row 25 is the front end's in the first seconds: it says where the help is.
  const std::vector<console::testing::Mask> row_25 = {{25, 1, 80}};
  EXPECT_SCREEN_MATCHES(t.dumps[0] + t.dumps[1], "depart/tests/fixtures/briefing_1.txt", row_25);
  EXPECT_SCREEN_MATCHES(t.dumps[2] + t.dumps[3], "depart/tests/fixtures/briefing_2.txt", row_25);
  EXPECT_SCREEN_MATCHES(t.dumps[4] + t.dumps[5], "depart/tests/fixtures/panel_start.txt", row_25);
  for (const int screen : {0, 2, 4}) {
    const std::string& dump = t.dumps[static_cast<std::size_t>(screen)];
    std::istringstream rows(dump);
    std::string row;
    for (int r = 1; r <= 25; ++r) std::getline(rows, row);
    EXPECT_EQ(row, "F1 or ? for help" + std::string(64, ' ')) << dump;
  }
  ASSERT_EQ(t.statuses.size(), 1u);
  EXPECT_EQ(t.statuses[0], "program=DEPART ended=0 waiting=0 clock=07:59:00 cycle=1");
}

TEST(Driver, NoseUpAtSixtyKnotsStrikesTheTail) {
  const Transcript t = run_driver(kDepart, {}, "run 10\nkeys BF\nrun 25\n" + kRotate + kLook);
  ASSERT_EQ(t.statuses.size(), 1u);
  EXPECT_NE(t.statuses[0].find("program=DEPART ended=1"), std::string::npos) << t.statuses[0];
  ASSERT_EQ(t.dumps.size(), 2u);
  EXPECT_SCREEN_MATCHES(t.dumps[0] + t.dumps[1], "depart/tests/fixtures/driver_tail_strike.txt");
}

TEST(Driver, WithoutSteeringTheDriftTakesTheAircraftOffTheSide) {
  const Transcript t = run_driver(kDepart, {}, kRollOut + "run 60\n" + kLook);
  ASSERT_EQ(t.statuses.size(), 1u);
  EXPECT_NE(t.statuses[0].find("program=DEPART ended=1"), std::string::npos) << t.statuses[0];
  ASSERT_EQ(t.dumps.size(), 2u);
  EXPECT_SCREEN_MATCHES(t.dumps[0] + t.dumps[1], "depart/tests/fixtures/driver_off_the_side.txt");
}

TEST(Driver, WithoutFlapsOrRotationTheAircraftRunsIntoTheMarshlands) {
  const Transcript t =
      run_driver(kDepart, {}, "run 10\nkeys BF\n" + kSteerDownTheRunway + "run 30\n" + kLook);
  ASSERT_EQ(t.dumps.size(), 2u);
  EXPECT_SCREEN_MATCHES(t.dumps[0] + t.dumps[1], "depart/tests/fixtures/driver_marshlands.txt");
}

TEST(Driver, UntrimmedClimbOutIsAbortedAt1200Feet) {
  const Transcript t =
      run_driver(kDepart, {}, kRollOut + kSteerDownTheRunway + kRotate + "run 60\n" + kLook);
  ASSERT_EQ(t.statuses.size(), 1u);
  EXPECT_NE(t.statuses[0].find("program=DEPART ended=1"), std::string::npos) << t.statuses[0];
  ASSERT_EQ(t.dumps.size(), 2u);
  EXPECT_SCREEN_MATCHES(t.dumps[0] + t.dumps[1], "depart/tests/fixtures/driver_trim_abort.txt");
}

TEST(Driver, TrimmedClimbOutHandsOverToSkyroute) {
  // One cycle at a time from about 1,000 feet, looking after each, so that one look falls on
  // SKYROUTE's first wait.
  std::string commands = kRollOut + kSteerDownTheRunway + kRotate + "keys WLS\nrun 8\n";
  for (int i = 0; i < 100; ++i) commands += "cycles 1\nstatus\nscreen\n";
  const Transcript t = run_driver(kDepart, {}, commands);
  ASSERT_EQ(t.dumps.size(), t.statuses.size());
  std::size_t first = 0;
  while (first < t.statuses.size() && t.statuses[first].find("program=DEPART ended=0") == 0) {
    ++first;
  }
  ASSERT_LT(first, t.statuses.size()) << "no hand-over within 100 cycles";
  ASSERT_GT(first, 0u) << "handed over before the test could watch";
  const std::string& handed = t.statuses[first];
  ASSERT_EQ(handed.find("program=SKYROUTE ended=0 waiting=0 clock=08:00:"), 0u) << handed;
  EXPECT_NE(handed.find(" cycle=0"), std::string::npos) << handed;

  // SKYROUTE's first screen after the hand-over is the one it shows when started on its own
  // at the same time of day: nothing of DEPART's screen is left.
  const std::string clock = handed.substr(handed.find("clock=") + 6, 8);
  const Transcript alone = run_driver(kSkyroute, {"--start", clock}, "screen\n");
  ASSERT_EQ(alone.dumps.size(), 1u);
  EXPECT_EQ(t.dumps[first], alone.dumps[0]);
}

}  // namespace
}  // namespace depart

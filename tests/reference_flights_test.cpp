// Reference flights: whole flights from DEPART's briefing to SKYROUTE's debrief, each flown
// by a flight plan in flights/ (keys, typed frequencies and waits, no look at the screen)
// piped into `depart --headless`. The start time of each fixes the heading drift of the
// takeoff and the weather of the cruise, so a plan flies the same flight every time and the
// debrief it ends with is compared whole with its fixture in flights/expected/.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "console/testing/headless_process.h"
#include "console/testing/screen_fixture.h"

namespace {

struct ReferenceFlight {
  const char* plan;      // the flight plan, from the source tree's top
  const char* start;     // --start: the time of day the plan is made for
  const char* expected;  // the debrief in fixture form, from the source tree's top
};

const ReferenceFlight kFlights[] = {
    {"flights/station_112_8.flight", "10:00:00", "flights/expected/station_112_8.txt"},
    {"flights/station_115_9.flight", "09:30:15", "flights/expected/station_115_9.txt"},
    {"flights/station_115_5.flight", "14:45:48", "flights/expected/station_115_5.txt"},
};

std::string read_source_file(const std::string& relative_path) {
  std::ifstream in(std::string(AIRLINER_SOURCE_DIR) + "/" + relative_path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string joined(const std::vector<std::string>& lines, std::size_t first, std::size_t count) {
  std::string text;
  for (std::size_t i = first; i < first + count && i < lines.size(); ++i) text += lines[i] + "\n";
  return text;
}

// `text` with `what` replaced by `with` at its first place; fails the test when not found.
std::string replaced(const std::string& text, const std::string& what, const std::string& with) {
  const auto at = text.find(what);
  EXPECT_NE(at, std::string::npos) << "the plan no longer holds: " << what;
  if (at == std::string::npos) return text;
  return text.substr(0, at) + with + text.substr(at + what.size());
}

// Flies one plan to its end and checks where it ended. `edit`, if given, changes the plan
// first (it must leave the flight the same).
void fly(const ReferenceFlight& flight,
         const std::function<std::string(const std::string&)>& edit = nullptr) {
  std::string plan = read_source_file(flight.plan);
  ASSERT_FALSE(plan.empty()) << flight.plan << " is missing or empty";
  if (edit) plan = edit(plan);

  // After the plan: where the flight stands, and the last screen.
  const auto run =
      console::testing::run_batch(DEPART_EXECUTABLE, {"--headless", "--start", flight.start},
                                  plan + "\nstatus\nscreen\nattrs\nquit\n");
  ASSERT_EQ(run.status, 0) << run.command;

  // A plan only spends time and presses keys: any output before the status line is a
  // driver's error message about one of its lines.
  std::size_t at = 0;
  while (at < run.lines.size() && !run.lines[at].starts_with("program=")) ++at;
  ASSERT_EQ(at, 0u) << flight.plan << " made the driver answer:\n" << joined(run.lines, 0, at);
  ASSERT_EQ(run.lines.size(), 1u + 2 * 26) << run.output;
  const std::string& status = run.lines[0];
  const std::string screen = joined(run.lines, 1, 2 * 26);

  ASSERT_TRUE(status.starts_with("program=SKYROUTE "))
      << "the takeoff of " << flight.plan << " did not hand over to SKYROUTE (" << status
      << "); the last screen:\n"
      << screen;
  ASSERT_TRUE(status.starts_with("program=SKYROUTE ended=1 "))
      << "the flight of " << flight.plan << " had not ended when the plan did (" << status
      << "); the last screen:\n"
      << screen;
  EXPECT_EQ(run.lines[1].substr(0, 53), "----- YOU HAVE SUCCESFULLY COMPLETED THE FLIGHT -----")
      << "the flight of " << flight.plan << " did not end in a successful landing:\n"
      << screen;
  EXPECT_SCREEN_MATCHES(screen, flight.expected);
}

// All plans in one test: a fixture update (see the failure message) rewrites every debrief
// that changed, and each failure names its plan.
TEST(ReferenceFlights, EachPlanLandsAndEndsWithItsDebrief) {
  for (const ReferenceFlight& flight : kFlights) {
    SCOPED_TRACE(std::string(flight.plan) + " from " + flight.start);
    fly(flight);
  }
}

// Pausing and time compression must not change the flight: the same keys in the same cycles
// end in the same debrief, however long the pause and whatever the rate on the way.
TEST(ReferenceFlights, APauseAndTimeCompressionLeaveTheFlightAsItWas) {
  const ReferenceFlight& flight = kFlights[0];
  SCOPED_TRACE(flight.plan);
  fly(flight, [](const std::string& plan) {
    // An hour's pause in the cruise; the notice shows while it lasts.
    std::string edited = replaced(plan, "\nrun 170\n",
                                  "\nrun 100\nkey P\nrun 3600\n"
                                  "# (paused)\nkey P\nrun 70\n");
    // x4 into the approach gate, in cycles (38 seconds at 5 a second): the capture brings
    // the rate back to x1 by itself, so the seconds after it are real seconds again.
    edited = replaced(edited, "\nrun 38\n", "\nkey +\nkey +\ncycles 190\n");
    return edited;
  });
}

}  // namespace

// Reference flights: whole flights from DEPART's briefing to SKYROUTE's debrief, each flown
// by a flight plan in flights/ (keys, typed frequencies and waits, no look at the screen)
// piped into `depart --headless`. The start time of each, in flights/reference.txt, fixes the
// heading drift of the takeoff and the weather of the cruise, so a plan flies the same flight
// every time and the debrief it ends with is compared whole with its fixture in
// flights/expected/.

#include "console/testing/reference_flights.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/testing/headless_process.h"
#include "console/testing/screen_fixture.h"
#include "console/testing/temporary_folder.h"

namespace {

using console::testing::reference_flights;
using console::testing::ReferenceFlight;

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
  const std::string plan_file = "flights/" + flight.name + ".flight";
  std::string plan = read_source_file(plan_file);
  ASSERT_FALSE(plan.empty()) << plan_file << " is missing or empty";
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
  ASSERT_EQ(at, 0u) << plan_file << " made the driver answer:\n" << joined(run.lines, 0, at);
  ASSERT_EQ(run.lines.size(), 1u + 2 * 26) << run.output;
  const std::string& status = run.lines[0];
  const std::string screen = joined(run.lines, 1, 2 * 26);

  ASSERT_TRUE(status.starts_with("program=SKYROUTE "))
      << "the takeoff of " << plan_file << " did not hand over to SKYROUTE (" << status
      << "); the last screen:\n"
      << screen;
  ASSERT_TRUE(status.starts_with("program=SKYROUTE ended=1 "))
      << "the flight of " << plan_file << " had not ended when the plan did (" << status
      << "); the last screen:\n"
      << screen;
  EXPECT_EQ(run.lines[1].substr(0, 53), "----- YOU HAVE SUCCESFULLY COMPLETED THE FLIGHT -----")
      << "the flight of " << plan_file << " did not end in a successful landing:\n"
      << screen;
  EXPECT_SCREEN_MATCHES(screen, "flights/expected/" + flight.name + ".txt");
}

// All plans in one test: a fixture update (see the failure message) rewrites every debrief
// that changed, and each failure names its plan.
TEST(ReferenceFlights, EachPlanLandsAndEndsWithItsDebrief) {
  ASSERT_FALSE(reference_flights().empty());
  for (const ReferenceFlight& flight : reference_flights()) {
    SCOPED_TRACE(flight.name + " from " + flight.start);
    fly(flight);
  }
}

// Pausing and time compression must not change the flight: the same keys in the same cycles
// end in the same debrief, however long the pause and whatever the rate on the way.
TEST(ReferenceFlights, APauseAndTimeCompressionLeaveTheFlightAsItWas) {
  const ReferenceFlight flight{"station_112_8", console::testing::reference_start("station_112_8")};
  SCOPED_TRACE(flight.name);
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

// The table lists every plan in flights/, each with its debrief, and nothing else: a plan
// added without its start time, or a line left for a plan removed, is found here.
TEST(ReferenceFlights, TheTableListsEveryPlanAndItsDebrief) {
  const std::filesystem::path flights = std::filesystem::path(AIRLINER_SOURCE_DIR) / "flights";
  std::set<std::string> plans;
  for (const auto& entry : std::filesystem::directory_iterator(flights)) {
    if (entry.path().extension() == ".flight") plans.insert(entry.path().stem().string());
  }
  std::set<std::string> listed;
  for (const ReferenceFlight& flight : reference_flights()) {
    listed.insert(flight.name);
    EXPECT_TRUE(std::filesystem::exists(flights / "expected" / (flight.name + ".txt")))
        << flight.name << " has no debrief in flights/expected/";
  }
  EXPECT_EQ(listed, plans) << "flights/reference.txt and the plans in flights/ differ";
}

// A table the tests and scripts/test could read differently is refused, naming its line.
TEST(ReferenceFlights, ATableLineThatIsNotANameAndATimeIsRefused) {
  const console::testing::TemporaryFolder dir("airliner-reference");
  const struct {
    const char* line;
    const char* why;
  } cases[] = {
      {"station_112_8", "expected \"NAME HH:MM:SS\""},
      {"station_112_8 10:00:00 14:45:48", "expected \"NAME HH:MM:SS\""},
      {"station_112_8 10:00", "the start is not a time of day"},
      {"station_112_8 24:00:00", "the start is not a time of day"},
      {"station_115_9 09:30:15", "a second line for station_115_9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The bad line is the fourth: a comment and a blank line count as lines too.
    std::ofstream(dir / "reference.txt") << "# flights\nstation_115_9 09:30:15\n\n"
                                         << c.line << "\n";
    try {
      console::testing::read_reference_flights(dir / "reference.txt");
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find("reference.txt:4: "), std::string::npos) << message;
      EXPECT_NE(message.find(c.why), std::string::npos) << message;
    }
  }
  std::ofstream(dir / "reference.txt") << "# flights\nstation_115_9 09:30:15\n\n";
  const auto flights = console::testing::read_reference_flights(dir / "reference.txt");
  ASSERT_EQ(flights.size(), 1u);
  EXPECT_EQ(flights[0].name, "station_115_9");
  EXPECT_EQ(flights[0].start, "09:30:15");
  EXPECT_THROW(console::testing::reference_start("station_999_9"), std::runtime_error);
}

}  // namespace

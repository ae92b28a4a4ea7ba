// The flights the programs ship: the six practice approaches (skyroute --practice), each a
// recording that flies SKYROUTE from its start to a minute before one ILS station's approach
// gate, and the demonstration (depart --demo), a whole reference flight. Each recording is
// what its flight plan in flights/ flies today; each practice start is on the station's ILS
// radial, before the gate and low enough for it, and the pilot (here the headless driver)
// flies on from there to the final approach within a minute, and to a landing; the
// demonstration replays to the reference flight's debrief and can be taken over.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/testing/files.h"
#include "console/testing/headless_process.h"
#include "console/testing/reference_flights.h"
#include "console/testing/scoped_environment.h"
#include "console/testing/screen_fixture.h"
#include "console/testing/temporary_folder.h"
#include "console/testing/tmux_session.h"
#include "logbook/tests/test_support.h"
#include "skyroute/core/state.h"
#include "skyroute/core/stations.h"
#include "skyroute/flight/gate.h"
#include "skyroute/flight/rhumb.h"

namespace {

namespace fs = std::filesystem;
using console::testing::HeadlessProcess;
using console::testing::read_file;
using console::testing::run_batch;
using console::testing::ScopedEnvironment;
using console::testing::ScreenDump;
using console::testing::TemporaryFolder;

const fs::path kSource = AIRLINER_SOURCE_DIR;
// A practice flight ends at idle thrust, where the aircraft flies 200 knots: a minute of it.
constexpr double kMinuteAtIdleNm = 200.0 / 60.0;

struct IlsStation {
  std::string mhz;   // as the chart lists it, "112.8"
  std::string name;  // of its flight plan and recording, "station_112_8"
  skyroute::Station station;
};

std::vector<IlsStation> ils_stations() {
  std::vector<IlsStation> stations;
  for (const skyroute::Station& station : skyroute::kStationTable) {
    if (!skyroute::has_ils(station)) continue;
    char mhz[16];
    std::snprintf(mhz, sizeof mhz, "%.1f", station.freq_mhz);
    std::string name = std::string("station_") + mhz;
    name[name.find('.')] = '_';
    stations.push_back({mhz, name, station});
  }
  return stations;
}

// The records of a recording after its first three lines (the format, the version, and the
// start line with the moment it was made): what the flight was.
std::string flown_records(const fs::path& recording) {
  const std::string text = read_file(recording);
  std::size_t at = 0;
  for (int line = 0; line < 3 && at != std::string::npos; ++line) {
    at = text.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  return at == std::string::npos ? "" : text.substr(at);
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> fields;
  std::stringstream in(text);
  for (std::string field; std::getline(in, field, separator);) fields.push_back(field);
  return fields;
}

// Signed difference a - b of two bearings, in (-180, 180].
double bearing_difference(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d <= -180) d += 360;
  if (d > 180) d -= 360;
  return d;
}

// The practice table names one plan for each ILS station, and nothing else.
TEST(PracticeRecordings, TheTableNamesOnePlanForEachIlsStation) {
  const auto table =
      console::testing::read_reference_flights(kSource / "flights/practice/practice.txt");
  std::set<std::string> listed, expected;
  for (const auto& flight : table) listed.insert(flight.name);
  for (const IlsStation& ils : ils_stations()) expected.insert(ils.name);
  EXPECT_EQ(expected.size(), 6u);
  EXPECT_EQ(listed, expected);
}

// Each shipped recording is what its plan flies with the programs as they are: a change that
// makes the programs fly differently fails here until scripts/make-practice has recorded them
// again.
TEST(PracticeRecordings, EachIsWhatItsPlanFliesToday) {
  const TemporaryFolder dir("airliner-practice");
  const ScopedEnvironment data("XDG_DATA_HOME", (dir / "data").string());
  struct Made {
    std::string what;
    fs::path plan, shipped;
    std::string executable;
    std::vector<std::string> args;
  };
  std::vector<Made> made;
  for (const auto& flight :
       console::testing::read_reference_flights(kSource / "flights/practice/practice.txt")) {
    made.push_back({flight.name,
                    kSource / "flights/practice" / (flight.name + ".flight"),
                    kSource / "flights/practice" / (flight.name + ".recording"),
                    SKYROUTE_EXECUTABLE,
                    {"--pace", "1", "--start", flight.start}});
  }
  made.push_back({"the demonstration",
                  kSource / "flights/station_112_8.flight",
                  kSource / "flights/demo/station_112_8.recording",
                  DEPART_EXECUTABLE,
                  {"--pace", "5", "--start", console::testing::reference_start("station_112_8")}});
  for (const Made& m : made) {
    SCOPED_TRACE(m.what);
    const fs::path recording =
        dir / (m.shipped.stem().string() + "-" + std::to_string(&m - made.data()) + ".recording");
    std::vector<std::string> args = m.args;
    for (const char* arg : {"--headless", "--record"}) args.push_back(arg);
    args.push_back(recording.string());
    const auto run = run_batch(m.executable, args, read_file(m.plan));
    ASSERT_EQ(run.status, 0) << run.command;
    EXPECT_EQ(run.output, "") << m.plan << " made the driver answer";
    const std::string shipped = flown_records(m.shipped);
    ASSERT_FALSE(shipped.empty()) << m.shipped << " is missing";
    EXPECT_TRUE(flown_records(recording) == shipped)
        << m.shipped << " is not what " << m.plan
        << " flies: record the shipped flights again with scripts/make-practice";
  }
}

// Where each recording leaves the aircraft, from the program's own figures: the position of
// its last cycle (exported as CSV), and the receiver's radial and distance of that position.
TEST(PracticeRecordings, EachEndsInboundOnTheRadialAMinuteBeforeTheGate) {
  skyroute::state().deg_per_rad = 57.2958f;  // the rhumb-line routines convert with it
  for (const IlsStation& ils : ils_stations()) {
    SCOPED_TRACE(ils.mhz);
    const fs::path recording = kSource / "flights/practice" / (ils.name + ".recording");
    const auto run = run_batch(SKYROUTE_EXECUTABLE, {"--export-csv=-", recording.string()}, "");
    ASSERT_EQ(run.status, 0) << run.command << "\n" << run.output;
    ASSERT_GE(run.lines.size(), 2u);
    const auto header = split(run.lines.front(), ',');
    const auto row = split(run.lines.back(), ',');
    ASSERT_EQ(row.size(), header.size()) << run.lines.back();
    const auto field = [&](const std::string& name) {
      for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] == name) return row[i];
      }
      ADD_FAILURE() << "no column " << name;
      return std::string();
    };
    ASSERT_EQ(field("phase"), "cruise");
    // Longitudes are exported east positive; the stations' are west positive.
    const auto at = skyroute::rhumb_course_distance(ils.station.lat_deg, ils.station.long_deg,
                                                    std::stof(field("latitude_deg")),
                                                    -std::stof(field("longitude_deg")));
    EXPECT_LE(std::fabs(bearing_difference(at.course_deg, ils.station.ils_radial_deg)), 0.5)
        << "on radial " << at.course_deg;
    // Before the gate by more than a mile (the lamp is out), and no more than a minute.
    EXPECT_GT(at.distance_nm, skyroute::kGateFarNm + 1.0);
    EXPECT_LE(at.distance_nm, skyroute::kGateFarNm + kMinuteAtIdleNm);
    EXPECT_LE(std::stof(field("altitude_ft")), skyroute::kGateCeilingFt);
    EXPECT_GT(std::stof(field("altitude_ft")), 1000.0f);
    // Inbound along the radial, the station tuned and its radial selected.
    EXPECT_EQ(std::stof(field("heading_deg")),
              std::fmod(ils.station.ils_radial_deg + 180.0f, 360.0f));
    EXPECT_EQ(field("airspeed_kt"), "200.0");
    EXPECT_EQ(field("vor_mhz"), ils.mhz + "0");
    EXPECT_EQ(std::stof(field("radial_deg")), ils.station.ils_radial_deg);
    EXPECT_EQ(field("vor_flag"), "FROM");
  }
}

// What the panel shows of the approach gate.
struct Panel {
  explicit Panel(const ScreenDump& screen) {
    std::smatch m;
    const std::string speeds = screen.row(5);
    if (std::regex_search(speeds, m, std::regex(R"((\d+)\s+-?\d+\s+([\d,]+)\s+LAT)"))) {
      airspeed_kt = std::stoi(m[1]);
      std::string feet = m[2];
      feet.erase(std::remove(feet.begin(), feet.end(), ','), feet.end());
      altitude_ft = std::stoi(feet);
    }
    heading = screen.text(2, 34, 10);
    const std::string vor = screen.row(12);
    if (std::regex_search(vor, m, std::regex(R"(([\d.]+) MHZ)"))) mhz = m[1];
    flag = screen.text(14, 40, 4);
    radial = screen.text(19, 34, 15);
    const std::string dme_row = screen.row(23);
    if (std::regex_search(dme_row, m, std::regex(R"(([\d.]+) NM)"))) dme_nm = std::stod(m[1]);
    for (int column = 35; column <= 47; ++column) {
      if (screen.cell(18, column) != " ") needle_column = column;
    }
    radar_alt = screen.text(11, 1, 15);
  }
  int airspeed_kt = -1, altitude_ft = -1;
  std::string heading, mhz, flag, radial, radar_alt;
  double dme_nm = -1;
  int needle_column = 0;  // 41: centred (the receiver's column 40)
};

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The keys that turn the aircraft by `degrees` (positive to the right) in the cruise at one
// cycle a second, each with the cycles to run after it: two notches turn 1 degree in the first
// cycle and 10 in each after it, one notch 1 degree a cycle; then the rudder is centred.
std::vector<std::pair<std::string, int>> turn_keys(int degrees) {
  const std::string more = degrees > 0 ? "." : ",", less = degrees > 0 ? "," : ".";
  const int d = std::abs(degrees);
  if (d == 0) return {};
  if (d <= 10) return {{more, d}, {"/", 1}};
  const int tens = (d - 2) / 10 + 1;  // cycles at two notches, the first of them 1 degree
  return {{more, 1}, {more, tens - 1}, {less, d - 1 - 10 * (tens - 1)}, {"/", 1}};
}

// Every practice start: the aircraft is handed over at the right place, and flown from there
// by the driver (on to the gate, then onto the runway heading) reaches the final approach in
// under a minute of flying.
TEST(Practice, EveryIlsStationHandsOverBeforeItsGateAMinuteFromTheFinalApproach) {
  const TemporaryFolder dir("airliner-practice");
  const ScopedEnvironment data("XDG_DATA_HOME", (dir / "data").string());
  for (const IlsStation& ils : ils_stations()) {
    SCOPED_TRACE(ils.mhz);
    HeadlessProcess skyroute(SKYROUTE_EXECUTABLE, {"--practice=" + ils.mhz, "--record",
                                                   (dir / (ils.name + ".flight.txt")).string()});
    const std::string status = skyroute.status();
    ASSERT_TRUE(status.starts_with("program=SKYROUTE ended=0 waiting=0 ")) << status;
    const std::regex cycle_pattern(R"(cycle=(\d+))");
    const auto cycle_of = [&](const std::string& line) {
      std::smatch m;
      EXPECT_TRUE(std::regex_search(line, m, cycle_pattern)) << line;
      return std::stoll(m[1]);
    };
    const long long handed_over = cycle_of(status);

    const ScreenDump start_screen = skyroute.screen_with_attrs();
    const Panel start(start_screen);
    EXPECT_EQ(start.mhz, ils.mhz);
    EXPECT_EQ(start.flag, "FROM");
    EXPECT_EQ(std::stoi(trimmed(start.radial)), static_cast<int>(ils.station.ils_radial_deg));
    // Column 41 is the centre: off the radial by 0 to 1 degree clockwise; 42, up to 1 degree
    // the other way.
    EXPECT_TRUE(start.needle_column == 41 || start.needle_column == 42)
        << "needle at column " << start.needle_column << ": off the radial";
    EXPECT_GT(start.dme_nm, skyroute::kGateFarNm);
    EXPECT_LE(start.dme_nm, skyroute::kGateFarNm + kMinuteAtIdleNm + 0.1);
    EXPECT_LE(start.altitude_ft, skyroute::kGateCeilingFt);
    EXPECT_FALSE(start_screen.reverse(19, 22)) << "the MARKER lamp is lit";
    const int inbound = static_cast<int>(ils.station.ils_radial_deg + 180) % 360;
    EXPECT_EQ(std::stoi(trimmed(start.heading)), inbound);

    // The pilot's: on toward the station, a cycle at a time, until the lamp lights.
    int flown = 0;
    while (!skyroute.screen_with_attrs().reverse(19, 22)) {
      ASSERT_LT(++flown, 120) << "the lamp never lit";
      skyroute.cycles(1);
    }
    const int runway = static_cast<int>(ils.station.runway_heading_deg);
    for (const auto& [key, cycles] :
         turn_keys(static_cast<int>(bearing_difference(runway, inbound)))) {
      skyroute.key(key);
      skyroute.cycles(cycles);
    }
    skyroute.cycles(1);
    const Panel final_approach(skyroute.screen());
    EXPECT_FALSE(trimmed(final_approach.radar_alt).empty())
        << "no final approach (the radar altimeter is off)";
    const long long seconds = cycle_of(skyroute.status()) - handed_over;
    EXPECT_LT(seconds, 60) << "from the hand-over to the final approach";
    std::printf("practice %s: the final approach %lld seconds after the hand-over\n",
                ils.mhz.c_str(), seconds);
  }
}

// In a terminal the longest practice flight (112.2, most of an hour from the start) is not shown
// on its way: the panel comes up at its end, and it is the pilot's at once.
TEST(Practice, InATerminalThePanelComesUpAtTheEndAndFlies) {
  console::testing::TmuxSession tmux;
  if (!tmux.available()) return;  // the session has failed the test
  tmux.start(80, 25, std::string("exec ") + SKYROUTE_EXECUTABLE + " --practice=112.2");
  ASSERT_TRUE(tmux.wait_for_text("112.2 MHZ")) << tmux.capture();
  const auto heading = [&] {
    const std::string second_row = split(tmux.capture(), '\n').at(1);
    std::smatch m;
    return std::regex_search(second_row, m, std::regex(R"(\+\s+(\d+)\s+CLOCK)")) ? m[1].str()
                                                                                 : second_row;
  };
  EXPECT_EQ(heading(), "270");
  EXPECT_EQ(tmux.capture().find("REPLAY"), std::string::npos) << tmux.capture();
  tmux.send_keys(",");  // one notch of rudder: a degree a second to the left
  EXPECT_TRUE(tmux.wait_for([&] { return heading() == "268"; })) << tmux.capture();
}

// Without a station, the nearest; a value that is not an ILS station's frequency is one line.
TEST(Practice, TheOptionTakesTheFrequencyOfAnIlsStation) {
  {
    HeadlessProcess skyroute(SKYROUTE_EXECUTABLE, {"--practice", "--no-record"});
    EXPECT_EQ(Panel(skyroute.screen()).mhz, "112.8");
  }
  const struct {
    std::vector<std::string> args;
    const char* executable;
    const char* message;
  } cases[] = {
      {{"--practice=113.8"}, SKYROUTE_EXECUTABLE, "not '113.8'"},  // a station without an ILS
      {{"--practice=112.85"}, SKYROUTE_EXECUTABLE, "not '112.85'"},
      {{"--practice=112.8x"}, SKYROUTE_EXECUTABLE, "not '112.8x'"},
      {{"--practice="}, SKYROUTE_EXECUTABLE, "not ''"},
      {{"--practice=112.8", "--replay=x"}, SKYROUTE_EXECUTABLE, "'--replay'"},
      {{"--practice=112.8", "--take-at=5"}, SKYROUTE_EXECUTABLE, "'--take-at'"},
      {{"--practice"}, DEPART_EXECUTABLE, "unknown option '--practice'"},
      {{"--demo"}, SKYROUTE_EXECUTABLE, "unknown option '--demo'"},
      {{"--demo", "--replay=x"}, DEPART_EXECUTABLE, "'--replay'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    const auto run = run_batch(c.executable, c.args, "", console::testing::Stderr::kMerged);
    EXPECT_EQ(run.status, 2);
    ASSERT_EQ(run.lines.size(), 1u) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
  const auto run =
      run_batch(SKYROUTE_EXECUTABLE, {"--practice=1"}, "", console::testing::Stderr::kMerged);
  EXPECT_NE(run.output.find("112.2, 112.7, 112.8, 115.5, 115.9, 116.4"), std::string::npos)
      << run.output;
}

// The three reference approaches, flown from their practice starts to a landing; the logbook
// says where the flight came from.
TEST(Practice, TheReferenceApproachesLandFromTheirPracticeStarts) {
  const TemporaryFolder dir("airliner-practice");
  const ScopedEnvironment data("XDG_DATA_HOME", (dir / "data").string());
  int landed = 0;
  for (const char* mhz : {"112.8", "115.9", "115.5"}) {
    SCOPED_TRACE(mhz);
    std::string name = std::string("station_") + mhz;
    name[name.find('.')] = '_';
    const std::string plan = read_file(kSource / "flights/practice" / (name + ".landing"));
    ASSERT_FALSE(plan.empty()) << name << ".landing is missing";
    const auto run = run_batch(SKYROUTE_EXECUTABLE,
                               {"--headless", std::string("--practice=") + mhz, "--record",
                                (dir / (name + ".flight.txt")).string()},
                               plan + "\nstatus\nscreen\nquit\n");
    ASSERT_EQ(run.status, 0) << run.command;
    ASSERT_EQ(run.lines.size(), 1u + 26) << run.output;
    EXPECT_TRUE(run.lines[0].starts_with("program=SKYROUTE ended=1 ")) << run.lines[0];
    EXPECT_EQ(run.lines[1].substr(0, 53), "----- YOU HAVE SUCCESFULLY COMPLETED THE FLIGHT -----")
        << run.output;
    ++landed;
    const auto rows = logbook::testing::query_rows(
        dir / "data/airliner/logbook.sqlite",
        "SELECT station, ending, origin FROM flights ORDER BY id DESC LIMIT 1");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{mhz, "success", "practice"}));
  }
  EXPECT_EQ(landed, 3);
}

// The demonstration is the 112.8 reference flight: replayed untouched it ends in that flight's
// very debrief, and the replay checks it against the one recorded.
TEST(Demo, ReachesTheReferenceDebriefUntouched) {
  const TemporaryFolder dir("airliner-demo");
  const ScopedEnvironment data("XDG_DATA_HOME", (dir / "data").string());
  const auto run =
      run_batch(DEPART_EXECUTABLE, {"--headless", "--demo"}, "status\nscreen\nattrs\nquit\n");
  ASSERT_EQ(run.status, 0) << run.command << "\n" << run.output;
  ASSERT_EQ(run.lines.size(), 1u + 2 * 26) << run.output;
  EXPECT_TRUE(run.lines[0].starts_with("program=SKYROUTE ended=1 ")) << run.lines[0];
  std::string screen;
  for (std::size_t i = 1; i < run.lines.size(); ++i) screen += run.lines[i] + "\n";
  EXPECT_SCREEN_MATCHES(screen, "flights/expected/station_112_8.txt");
}

// Taken over in the cruise, the flight is the driver's: the keys fly it, not the recording.
TEST(Demo, CanBeTakenOverInTheCruise) {
  const TemporaryFolder dir("airliner-demo");
  const ScopedEnvironment data("XDG_DATA_HOME", (dir / "data").string());
  HeadlessProcess depart(DEPART_EXECUTABLE, {"--demo", "--take-at=skyroute:100", "--record",
                                             (dir / "taken.flight.txt").string()});
  const std::string status = depart.status();
  ASSERT_TRUE(status.starts_with("program=SKYROUTE ended=0 waiting=0 ")) << status;
  EXPECT_EQ(Panel(depart.screen()).airspeed_kt, 200);  // idle, as the flight was flown
  depart.keys("FFFFF");  // full thrust, which the demonstration never set
  depart.run("3");
  EXPECT_EQ(Panel(depart.screen()).airspeed_kt, 700);
  EXPECT_FALSE(depart.ended());
}

// In a terminal the demonstration says so on row 25, with the key that takes the controls;
// the time keys work as in any replay, and T takes the controls: the rate drops to x1, the
// notice goes, and the flight is recorded as one of its own from there.
TEST(Demo, RowTwentyFiveNamesItAndTTakesTheControls) {
  console::testing::TmuxSession tmux;
  if (!tmux.available()) return;  // the session has failed the test
  tmux.start(80, 25, std::string("exec ") + DEPART_EXECUTABLE + " --demo");
  const std::string notice = "DEMONSTRATION - T takes the controls";
  ASSERT_TRUE(tmux.wait_for_text(notice)) << tmux.capture();
  tmux.send_keys("+");
  ASSERT_TRUE(tmux.wait_for_text("TIME x2   " + notice)) << tmux.capture();
  tmux.send_keys("T");
  ASSERT_TRUE(tmux.wait_for([&] {
    const std::string shown = tmux.capture();
    return shown.find("DEMONSTRATION") == std::string::npos &&
           shown.find("TIME x2") == std::string::npos;
  })) << tmux.capture();
  const fs::path flights = tmux.data_home() / "airliner/flights";
  ASSERT_TRUE(tmux.wait_for([&] {
    if (!fs::is_directory(flights)) return false;
    for (const auto& entry : fs::directory_iterator(flights)) {
      if (read_file(entry.path()).find("\ntaken ") != std::string::npos) return true;
    }
    return false;
  })) << "no recording of the flight taken over in "
      << flights;
}

}  // namespace

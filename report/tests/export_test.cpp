/*
 * Tests the CSV and GPX exports of a replayed flight. Fixture recordings from REPORT_FIXTURES are
 * replayed into Flights and written through write_csv or write_gpx into a temporary FILE. The text
 * is read back and taken apart by the small parsers here: a CSV splitter and regex finders for
 * points and times. It is also handed to outside checkers, xmllint with the GPX 1.1 schema and
 * Python's gpxpy. Tests that depend on the host set TZ, a decimal-comma locale or XDG_DATA_HOME
 * for one scope, and skip when a tool is missing. The last tests run the built executables in
 * batch mode to check the command line.
 */
#include "report/export.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "console/testing/decimal_comma_locale.h"
#include "console/testing/headless_process.h"
#include "console/testing/scoped_environment.h"
#include "console/testing/temporary_folder.h"
#include "recorder/recording.h"
#include "report/trace.h"
#include "skyroute/core/stations.h"

namespace {

using Writer = bool (*)(const report::Flight&, std::FILE*);
using Row = std::vector<std::string>;

// Fixture names, each read as NAME.flight.txt. The tests that loop over them expect every one to
// replay, and one of them also expects each to end in a landing.
const char* const kReferenceFlights[] = {"station_112_8", "station_115_9", "station_115_5"};

// A failed replay is a test failure but not a fatal one: an empty Flight comes back, and the
// caller's own assertions then fail.
report::Flight replayed(const std::string& name) {
  report::ReplayFailure failure;
  auto flight =
      report::replay_flight(std::string(REPORT_FIXTURES) + "/" + name + ".flight.txt", failure);
  if (!flight) ADD_FAILURE() << failure.message;
  return flight.value_or(report::Flight{});
}

// tmpfile gives an unnamed file that is removed on close. After the writer returns true, the file
// is rewound and read back whole in 4 KB pieces.
std::string written(Writer write, const report::Flight& flight) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) {
    ADD_FAILURE() << "no temporary file";
    return "";
  }
  EXPECT_TRUE(write(flight, file));
  std::rewind(file);
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    text.append(buffer, n);
  }
  std::fclose(file);
  return text;
}

// The rows of a CSV text, quotes respected. A line end other than CRLF outside quotes, or a
// last row without one, is a failure.
std::vector<Row> csv_rows(const std::string& text) {
  // A row starts with one empty field, and each comma adds the next. Inside quotes a doubled quote
  // is one literal quote and a single quote closes. Example: "\"say \"\"TO\"\"\",x\r\n" gives the
  // row {say "TO", x}.
  std::vector<Row> rows;
  Row row(1);
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') {
        row.back() += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        row.back() += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.emplace_back();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      rows.push_back(std::move(row));
      row = Row(1);
      ++i;
    } else if (c == '\r' || c == '\n') {
      ADD_FAILURE() << "a bare CR or LF at byte " << i;
    } else {
      row.back() += c;
    }
  }
  EXPECT_FALSE(quoted) << "a quote left open";
  // After the last CRLF the row is reset to one empty field. Anything else means text followed the
  // final line end.
  EXPECT_TRUE(row.size() == 1 && row[0].empty()) << "the last row has no CRLF";
  return rows;
}

// stod stops at the first character it cannot use. Comparing `used` with the length makes a field
// such as "41.5x" fail and not pass as 41.5.
double number(const std::string& field) {
  std::size_t used = 0;
  const double value = std::stod(field, &used);
  EXPECT_EQ(used, field.size()) << field;
  return value;
}

// Flat-earth distance in nautical miles: a minute of latitude is one, a minute of longitude
// one times the cosine of the latitude. Ample over the few miles it is asked about.
double distance_nm(double lat0, double lon0, double lat1, double lon1) {
  // Example: 0.1° of latitude is 6 nm, and 0.1° of longitude at 60° of latitude is 6 × cos 60° = 3
  // nm.
  const double mean_lat = (lat0 + lat1) / 2 * M_PI / 180;
  return std::hypot((lat1 - lat0) * 60, (lon1 - lon0) * 60 * std::cos(mean_lat));
}

struct Point {
  double lat, lon;
};

// Matches only the attributes in the order lat then lon, in double quotes, with nothing else in
// the tag. A point written any other way is not found.
std::vector<Point> points(const std::string& gpx, const std::string& element) {
  std::vector<Point> found;
  const std::regex pattern("<" + element + " lat=\"([-0-9.]+)\" lon=\"([-0-9.]+)\">");
  for (std::sregex_iterator it(gpx.begin(), gpx.end(), pattern), end; it != end; ++it) {
    found.push_back({number((*it)[1]), number((*it)[2])});
  }
  return found;
}

// The shell's `command -v` exits 0 only when xmllint is on the PATH.
bool have_xmllint() {
  return std::system("command -v xmllint >/dev/null 2>&1") == 0;
}

// xmllint's exit status checking `path` against the GPX 1.1 schema.
int xmllint_status(const std::filesystem::path& path) {
  // --nonet keeps xmllint off the network, and the schema comes from the fixtures folder. The
  // status is -1 when the command was ended by a signal.
  const std::string command = "xmllint --noout --nonet --schema '" REPORT_FIXTURES
                              "/gpx-1.1.xsd' '" +
                              path.string() + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The host's time zone for one scope, as TZ gives it (POSIX rules, so that no zone database is
// needed), and put back after.
class ScopedZone {
 public:
  // tzset makes the C library reread TZ. The destructor first puts the environment back, which is
  // why tz_ is an optional, then calls tzset again so later code sees the host's zone.
  explicit ScopedZone(const std::string& tz) {
    tz_.emplace("TZ", tz);
    tzset();
  }
  ~ScopedZone() {
    tz_.reset();
    tzset();
  }
  ScopedZone(const ScopedZone&) = delete;
  ScopedZone& operator=(const ScopedZone&) = delete;

 private:
  std::optional<console::testing::ScopedEnvironment> tz_;
};

// A folder of the test's own for files handed to other programs.
class TempFolder {
 public:
  // Binary mode writes the bytes as given, CRLFs included. The full path is returned for handing
  // to the other program.
  std::filesystem::path file(const std::string& name, const std::string& text) const {
    std::ofstream(folder_ / name, std::ios::binary) << text;
    return folder_ / name;
  }

 private:
  console::testing::TemporaryFolder folder_{"airliner-export"};
};

// Only a field with a comma, a quote, CR or LF is quoted, and a quote inside is doubled. An empty
// field stays empty, with no quotes.
TEST(CsvExport, QuotesOnlyTheFieldsThatNeedIt) {
  const struct {
    const char* text;
    const char* field;
  } cases[] = {
      {"", ""},
      {"cruise", "cruise"},
      {"1,5", "\"1,5\""},
      {"say \"TO\"", "\"say \"\"TO\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"lf\nonly", "\"lf\nonly\""},
  };
  for (const auto& c : cases) EXPECT_EQ(report::csv_field(c.text), c.field) << c.text;
}

TEST(CsvExport, OneRowOfTwentyTwoFieldsPerSample) {
  const report::Flight flight = replayed("station_115_5");
  ASSERT_FALSE(flight.samples.empty());
  const std::vector<Row> rows = csv_rows(written(report::write_csv, flight));
  // One header row, then one row per sample, in the samples' order, so row i is samples[i - 1].
  ASSERT_EQ(rows.size(), flight.samples.size() + 1);
  EXPECT_EQ(rows[0], (Row{"clock",
                          "program",
                          "cycle",
                          "phase",
                          "latitude_deg",
                          "longitude_deg",
                          "runway_distance_ft",
                          "centreline_offset_ft",
                          "altitude_ft",
                          "airspeed_kt",
                          "vertical_speed_fpm",
                          "heading_deg",
                          "pitch_deg",
                          "throttle_pos",
                          "throttle_label",
                          "flaps",
                          "wheels",
                          "fuel_lb",
                          "vor_mhz",
                          "radial_deg",
                          "vor_flag",
                          "dme_nm"}));
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const report::Sample& s = flight.samples[i - 1];
    ASSERT_EQ(row.size(), 22u) << "row " << i;
    EXPECT_EQ(row[1], s.program) << "row " << i;
    EXPECT_EQ(row[2], std::to_string(s.cycle)) << "row " << i;
    EXPECT_EQ(row[3], report::phase_name(s.phase)) << "row " << i;
    // Position columns are filled only where they apply: latitude and longitude in cruise, runway
    // distance and centreline offset on final approach and roll-out. Elsewhere both fields of the
    // pair must be empty.
    const bool cruise = s.phase == report::Phase::kCruise;
    const bool runway =
        s.phase == report::Phase::kFinalApproach || s.phase == report::Phase::kRollOut;
    EXPECT_EQ(!row[4].empty() && !row[5].empty(), cruise) << "row " << i;
    EXPECT_EQ(!row[6].empty() && !row[7].empty(), runway) << "row " << i;
    EXPECT_EQ(row[13], std::to_string(s.throttle)) << "row " << i;
    EXPECT_EQ(row[14], report::throttle_label(s)) << "row " << i;
    EXPECT_EQ(row[15], s.flaps_down ? "DOWN" : "UP") << "row " << i;
    EXPECT_EQ(row[18].empty(), s.vor_freq_mhz == 0) << "row " << i;
    // With no VOR tuned, or a DME reading of 999.9, the DME field must be empty. Otherwise it is
    // within 0.05 of the sample.
    if (s.vor_freq_mhz == 0 || std::fabs(s.dme_nm - 999.9f) < 0.01f) {
      EXPECT_EQ(row[21], "") << "row " << i;
    } else {
      EXPECT_NEAR(number(row[21]), s.dme_nm, 0.05) << "row " << i;
    }
    if (cruise) {
      EXPECT_NEAR(number(row[4]), s.lat_deg, 0.000005) << "row " << i;
      // Samples keep a west longitude as a positive number, and the CSV gives east longitude, so
      // the sign flips.
      EXPECT_NEAR(number(row[5]), -s.long_deg_w, 0.000005) << "row " << i;
    }
  }
}

// The touchdown cycle is the first of the roll-out; the row before it is the last in the air,
// and the flare holds the airspeed and the sink rate that the touchdown then records.
TEST(CsvExport, LastAirborneRowMeetsTheTouchdown) {
  for (const char* name : kReferenceFlights) {
    SCOPED_TRACE(name);
    const report::Flight flight = replayed(name);
    ASSERT_TRUE(flight.landing);
    const std::vector<Row> rows = csv_rows(written(report::write_csv, flight));
    ASSERT_EQ(rows.size(), flight.samples.size() + 1);
    std::size_t last_airborne = 0;
    // Stops at the first roll-out row, leaving last_airborne at the row before it.
    for (std::size_t i = 1; i < rows.size() && rows[i][3] != "roll-out"; ++i) last_airborne = i;
    ASSERT_EQ(rows[last_airborne][3], "final-approach");
    ASSERT_EQ(rows[last_airborne + 1][3], "roll-out");
    const Row& row = rows[last_airborne];
    const report::Sample& s = flight.samples[last_airborne - 1];
    EXPECT_NEAR(number(row[8]), s.altitude_ft, 0.05);
    EXPECT_GT(number(row[8]), 0);
    // The roll-out row's altitude is written as exactly "0.0", with one decimal.
    EXPECT_EQ(rows[last_airborne + 1][8], "0.0");
    EXPECT_NEAR(number(row[9]), s.airspeed_kt, 0.05);
    EXPECT_NEAR(number(row[9]), flight.landing->touchdown_airspeed_kt, 0.05);
    EXPECT_NEAR(number(row[10]), s.vertical_speed_fpm, 0.05);
    EXPECT_NEAR(number(row[10]), flight.landing->touchdown_vertical_speed_fpm, 0.05);
  }
}

// The lever's position is a number in every row, whatever the program calls it; its name is
// a column of its own, empty between the named positions.
TEST(CsvExport, ThrottlePositionIsANumberAndItsNameAColumnOfItsOwn) {
  // One position can be named in one program and unnamed in the other: 4 is CLIMB in DEPART but
  // has no name in SKYROUTE. Each case is a one-sample flight.
  const struct {
    const char* program;
    int position;
    const char* label;
  } cases[] = {
      {"depart", 1, "MAX"}, {"depart", 4, "CLIMB"},  {"depart", 6, "IDLE"},
      {"depart", 5, ""},    {"skyroute", 1, "MAX"},  {"skyroute", 2, ""},
      {"skyroute", 4, ""},  {"skyroute", 6, "IDLE"}, {"skyroute", 7, "REV"},
  };
  for (const auto& c : cases) {
    report::Flight flight;
    report::Sample& s = flight.samples.emplace_back();
    s.program = c.program;
    s.clock = "08:00:00";
    s.throttle = c.position;
    const std::vector<Row> rows = csv_rows(written(report::write_csv, flight));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][13], std::to_string(c.position)) << c.program << " " << c.position;
    EXPECT_EQ(rows[1][14], c.label) << c.program << " " << c.position;
  }
  // A whole flight: every named position is flown, and each row's position reads as a number.
  std::set<std::string> labels;
  for (const char* name : kReferenceFlights) {
    const std::vector<Row> rows = csv_rows(written(report::write_csv, replayed(name)));
    for (std::size_t i = 1; i < rows.size(); ++i) {
      const double position = number(rows[i][13]);
      // Every position must be a whole number from 1 to 7.
      EXPECT_TRUE(position >= 1 && position <= 7 && position == std::floor(position)) << i;
      labels.insert(rows[i][14]);
    }
  }
  // Over the three flights the labels seen must be exactly these. A label outside the list, or one
  // never flown, fails.
  EXPECT_EQ(labels, (std::set<std::string>{"MAX", "CLIMB", "IDLE", "REV", ""}));
}

// The README's table of the CSV's columns has a row for each, in the header's order.
TEST(CsvExport, TheReadmeDocumentsEveryColumn) {
  // An empty Flight gives just the header, whose names are looked up in the README in order.
  const std::vector<Row> rows = csv_rows(written(report::write_csv, report::Flight{}));
  ASSERT_EQ(rows.size(), 1u);
  std::ifstream in(std::string(FLIGHTS_DIR) + "/../README.md");
  const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t after = readme.find("`skyroute --export-csv=OUT RECORDING` writes");
  ASSERT_NE(after, std::string::npos);
  for (const std::string& column : rows[0]) {
    // Each search starts at the previous hit, so a column listed before its predecessor is not
    // found and fails as out of order. A table row is matched as a line beginning "| `name` | ".
    const std::size_t at = readme.find("\n| `" + column + "` | ", after);
    EXPECT_NE(at, std::string::npos) << column << " is not in the README's table, or out of order";
    if (at != std::string::npos) after = at;
  }
}

TEST(ExportNumbers, EastLongitude) {
  const struct {
    double west, east;
  } longitudes[] = {{75.25, -75.25}, {-10, 10}, {180, -180}, {-179.5, 179.5}, {190, 170}};
  // The west value is negated, then wrapped into range: 190 W becomes 170 E, while 180 W gives
  // -180.
  for (const auto& c : longitudes) EXPECT_DOUBLE_EQ(report::east_longitude(c.west), c.east);
}

TEST(GpxExport, CruiseFromTheStartToTheCapture) {
  const report::Flight flight = replayed("station_115_5");
  // With the host zone at UTC0 and no offset in the fixture, the metadata time is the recording's
  // start line as it stands.
  const ScopedZone zone("UTC0");
  const std::string gpx = written(report::write_gpx, flight);
  EXPECT_NE(gpx.find("<metadata><time>2026-12-13T05:48:18Z</time></metadata>"), std::string::npos);

  const std::vector<Point> track = points(gpx, "trkpt");
  ASSERT_GE(track.size(), 2u);
  EXPECT_NEAR(track.front().lat, skyroute::kStartLatDeg, 0.00001);
  EXPECT_NEAR(track.front().lon, -skyroute::kStartLongDeg, 0.00001);
  // The last cruise sample is the one just before the approach is captured, and the track must end
  // there.
  const report::Sample* capture = nullptr;
  for (const report::Sample& s : flight.samples) {
    if (s.phase == report::Phase::kCruise) capture = &s;
  }
  ASSERT_NE(capture, nullptr);
  // Five decimals of a degree are a metre or so: the last point is the capture itself.
  EXPECT_LT(distance_nm(track.back().lat, track.back().lon, capture->lat_deg, -capture->long_deg_w),
            0.01);
  // No two neighbouring points may be the same, so a repeated cycle must not add a point.
  for (std::size_t i = 1; i < track.size(); ++i) {
    EXPECT_FALSE(track[i].lat == track[i - 1].lat && track[i].lon == track[i - 1].lon)
        << "point " << i << " repeats the one before";
  }

  const skyroute::Station* station = nullptr;
  // The station is found by frequency in the station table. The waypoint named "VOR 115.5" must
  // sit at its position, with the longitude flipped to east.
  for (const skyroute::Station& candidate : skyroute::kStationTable) {
    if (candidate.freq_mhz == 115.5f) station = &candidate;
  }
  ASSERT_NE(station, nullptr);
  const std::regex named("<wpt lat=\"([-0-9.]+)\" lon=\"([-0-9.]+)\"><name>VOR 115\\.5</name>");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(gpx, match, named)) << gpx.substr(0, 800);
  EXPECT_NEAR(number(match[1]), station->lat_deg, 0.00001);
  EXPECT_NEAR(number(match[2]), -station->long_deg, 0.00001);
}

TEST(GpxExport, ValidAgainstTheSchema) {
  if (!have_xmllint()) GTEST_SKIP() << "xmllint is not installed";
  const TempFolder folder;
  for (const char* name : kReferenceFlights) {
    const std::string gpx = written(report::write_gpx, replayed(name));
    EXPECT_EQ(xmllint_status(folder.file(std::string(name) + ".gpx", gpx)), 0) << name;
  }
  // The same check must be able to fail: a track point without its latitude.
  const std::string gpx = written(report::write_gpx, replayed("station_115_5"));
  // format_first_only drops lat from the first track point only. Checking that the text changed
  // shows that the pattern matched, so a nonzero status proves the schema check can fail.
  const std::string broken = std::regex_replace(gpx, std::regex("<trkpt lat=\"[-0-9.]+\" "),
                                                "<trkpt ", std::regex_constants::format_first_only);
  ASSERT_NE(broken, gpx);
  EXPECT_NE(xmllint_status(folder.file("broken.gpx", broken)), 0);
}

// Every <time> of a GPX text, the metadata's first.
std::vector<std::string> times_of(const std::string& gpx) {
  std::vector<std::string> found;
  const std::regex pattern("<time>([^<]*)</time>");
  for (std::sregex_iterator it(gpx.begin(), gpx.end(), pattern), end; it != end; ++it) {
    found.push_back((*it)[1]);
  }
  return found;
}

// A cruise of four seconds over local midnight, after a DEPART sample (not in the track) and
// with a repeated cycle (no point of its own).
report::Flight cruise_over_midnight(const std::string& date, std::optional<int> utc_offset_min) {
  report::Flight flight;
  flight.date = date;
  flight.start_time = "23:59:58";
  flight.utc_offset_min = utc_offset_min;
  report::Sample& roll = flight.samples.emplace_back();
  roll.program = "depart";
  roll.clock = "07:59:00";
  roll.phase = report::Phase::kTakeoffRoll;
  const char* const clocks[] = {"23:59:58", "23:59:59", "23:59:59", "00:00:00", "00:00:01"};
  double lat = 40;
  for (const char* clock : clocks) {
    report::Sample& s = flight.samples.emplace_back();
    s.program = "skyroute";
    s.phase = report::Phase::kCruise;
    s.clock = clock;
    // Compares with the sample just added before this one. For the first SKYROUTE sample that is
    // the DEPART sample, whose clock differs.
    if (s.clock != flight.samples[flight.samples.size() - 2].clock) lat += 0.01;
    s.lat_deg = lat;
    s.long_deg_w = 75;
  }
  return flight;
}

// The start and each point in UTC: the recorded offset when the recording holds one, else the
// host's zone rules for the flight's date; the date runs on at the clock's midnight.
TEST(GpxExport, TimesAreUtcFromTheStartAndEachCycle) {
  constexpr const char* kUsEastern = "EST5EDT,M3.2.0,M11.1.0";
  // First case: an offset of 330 minutes is UTC+5:30, so 23:59:58 local is 18:29:58 UTC the same
  // day, and 00:00:00 local falls on the next local day, 18:30:00 UTC. The second case's offset of
  // -240 wins over the host's winter rule of -5 h. Without an offset, the US Eastern rules give -5
  // h in winter and -4 h in summer. The third case crosses into a leap day, and the last, in UTC0,
  // runs the date on at midnight.
  const struct {
    const char* date;
    std::optional<int> offset;
    const char* zone;
    std::vector<std::string> times;  // the start, then the points
  } cases[] = {
      {"2026-12-31",
       330,
       "UTC0",
       {"2026-12-31T18:29:58Z", "2026-12-31T18:29:58Z", "2026-12-31T18:29:59Z",
        "2026-12-31T18:30:00Z", "2026-12-31T18:30:01Z"}},
      {"2026-12-31",
       -240,
       kUsEastern,
       {"2027-01-01T03:59:58Z", "2027-01-01T03:59:58Z", "2027-01-01T03:59:59Z",
        "2027-01-01T04:00:00Z", "2027-01-01T04:00:01Z"}},
      {"2028-02-28",
       std::nullopt,
       kUsEastern,
       {"2028-02-29T04:59:58Z", "2028-02-29T04:59:58Z", "2028-02-29T04:59:59Z",
        "2028-02-29T05:00:00Z", "2028-02-29T05:00:01Z"}},
      {"2026-07-01",
       std::nullopt,
       kUsEastern,
       {"2026-07-02T03:59:58Z", "2026-07-02T03:59:58Z", "2026-07-02T03:59:59Z",
        "2026-07-02T04:00:00Z", "2026-07-02T04:00:01Z"}},
      {"2026-12-13",
       std::nullopt,
       "UTC0",
       {"2026-12-13T23:59:58Z", "2026-12-13T23:59:58Z", "2026-12-13T23:59:59Z",
        "2026-12-14T00:00:00Z", "2026-12-14T00:00:01Z"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " in " + c.zone);
    const ScopedZone zone(c.zone);
    const std::string gpx = written(report::write_gpx, cruise_over_midnight(c.date, c.offset));
    EXPECT_EQ(times_of(gpx), c.times) << gpx;
    // Five cruise samples, one of them a repeat, make four points.
    EXPECT_EQ(points(gpx, "trkpt").size(), 4u);
  }
}

// The recorder writes the host's offset from UTC on the start line, and the export reads it
// back; a recording without one is still read, and a malformed one is refused.
TEST(GpxExport, TheStartLineCarriesTheOffsetFromUtc) {
  const TempFolder folder;
  // Covers a negative offset, one that is not whole hours, zero, and none at all, which must load
  // back as none.
  for (const std::optional<int> offset : {std::optional<int>(-90), std::optional<int>(345),
                                          std::optional<int>(0), std::optional<int>()}) {
    const std::filesystem::path path = folder.file("written.flight.txt", "");
    std::filesystem::remove(path);
    std::string error;
    {
      auto writer = recorder::Writer::open(path, false, error);
      ASSERT_NE(writer, nullptr) << error;
      writer->header("0.1.0", "2026-12-13", "10:00:00", 1, offset);
      writer->program("depart");
      writer->end(0, "ended", 1);
    }
    std::ifstream in(path);
    std::string line;
    // Reads up to the third line, the start line, which must begin the same way whatever the
    // offset.
    for (int i = 0; i < 3; ++i) std::getline(in, line);
    const auto loaded = recorder::load(path, error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->utc_offset_min, offset) << line;
    EXPECT_EQ(line.substr(0, 32), "start 2026-12-13 10:00:00 pace 1");
  }

  std::ifstream in(std::string(REPORT_FIXTURES) + "/station_115_5.flight.txt");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string start = "start 2026-12-13 05:48:18 pace 5";
  ASSERT_NE(text.find(start + "\n"), std::string::npos);
  // Puts the given line in place of the fixture's start line and saves the result as a separate
  // recording.
  const auto with_start = [&](const std::string& line) {
    std::string edited = text;
    edited.replace(edited.find(start), start.size(), line);
    return folder.file("edited.flight.txt", edited);
  };
  report::ReplayFailure failure;
  const auto flight = report::replay_flight(with_start(start + " utc +05:30"), failure);
  ASSERT_TRUE(flight) << failure.message;
  EXPECT_EQ(flight->utc_offset_min, 330);
  const ScopedZone zone("EST5EDT,M3.2.0,M11.1.0");
  // +05:30 puts 05:48:18 local at 00:18:18 UTC. The Eastern zone set just before is ignored,
  // because the recording's offset is used.
  EXPECT_EQ(times_of(written(report::write_gpx, *flight)).front(), "2026-12-13T00:18:18Z");

  for (const char* bad : {" utc +5:30", " utc +24:00", " utc 05:30", " utc +05:60", " utc",
                          " zone +05:30", " utc +05:30 x"}) {
    std::string error;
    EXPECT_FALSE(recorder::load(with_start(start + bad), error)) << bad;
    EXPECT_NE(error.find(":3: expected \"start"), std::string::npos) << error;
  }
}

// Python's gpxpy, a reader that is not ours, finds the duration and the mean ground speed that
// the CSV's clock and positions give, within 1 %.
TEST(GpxExport, ARealReaderFindsTheDurationAndSpeedOfTheCsv) {
  const std::string python =
      std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  const TempFolder folder;
  const std::filesystem::path reader = folder.file("read_gpx.py",
                                                   "import sys, gpxpy\n"
                                                   "gpx = gpxpy.parse(open(sys.argv[1]))\n"
                                                   "print(gpx.get_duration() or 0, "
                                                   "gpx.length_2d(), gpx.time.isoformat())\n");
  ASSERT_EQ(std::system((python + " -c 'import gpxpy' 2>/dev/null").c_str()), 0)
      << "python3-gpxpy is not installed (scripts/setup.sh installs it)";
  const ScopedZone zone("UTC0");
  for (const char* name : kReferenceFlights) {
    SCOPED_TRACE(name);
    const report::Flight flight = replayed(name);
    const std::filesystem::path gpx = folder.file("flight.gpx", written(report::write_gpx, flight));
    const std::vector<Row> rows = csv_rows(written(report::write_csv, flight));

    // From the CSV: the cruise's time by its clock, and its length along the positions.
    double csv_seconds = 0, csv_metres = 0;
    const Row* last = nullptr;
    for (const Row& row : rows) {
      if (row[3] != "cruise") continue;
      if (last != nullptr) {
        // Turns HH:MM:SS into seconds of the day. Adding 86400 before the modulo keeps a step over
        // midnight positive: 23:59:59 to 00:00:01 is (1 − 86399 + 86400) % 86400 = 2.
        const auto seconds = [](const std::string& clock) {
          return std::stoi(clock.substr(0, 2)) * 3600 + std::stoi(clock.substr(3, 2)) * 60 +
                 std::stoi(clock.substr(6, 2));
        };
        csv_seconds += (seconds(row[0]) - seconds((*last)[0]) + 86400) % 86400;
        // Great circle on a sphere of the Earth's mean radius.
        const double to_rad = M_PI / 180, lat0 = number((*last)[4]) * to_rad,
                     lat1 = number(row[4]) * to_rad;
        const double dlat = lat1 - lat0, dlon = (number(row[5]) - number((*last)[5])) * to_rad;
        // Haversine: a is the squared sine of half the central angle, and the distance is
        // 2R·asin(√a).
        const double a = std::pow(std::sin(dlat / 2), 2) +
                         std::cos(lat0) * std::cos(lat1) * std::pow(std::sin(dlon / 2), 2);
        csv_metres += 2 * 6371000 * std::asin(std::sqrt(a));
      }
      last = &row;
    }
    ASSERT_GT(csv_seconds, 60);

    FILE* pipe = popen((python + " '" + reader.string() + "' '" + gpx.string() + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    ASSERT_EQ(pclose(pipe), 0) << line;
    ASSERT_TRUE(read);
    double seconds = 0, metres = 0;
    char start[64] = {};
    ASSERT_EQ(std::sscanf(line, "%lf %lf %63s", &seconds, &metres, start), 3) << line;
    // gpxpy's isoformat of the metadata time. In UTC0 it must be the recorded start, with +00:00.
    EXPECT_EQ(std::string(start), flight.date + "T" + flight.start_time + "+00:00");
    // The two sides use different distance formulas, so duration and mean speed are compared
    // within 1 % and not exactly.
    EXPECT_NEAR(seconds, csv_seconds, csv_seconds * 0.01) << line;
    EXPECT_NEAR(metres / seconds, csv_metres / csv_seconds, csv_metres / csv_seconds * 0.01)
        << line;
  }
}

// A flight that never reached SKYROUTE has no track: the export says so in one line, exits 1
// and writes nothing, leaving a file that was there as it was. Its CSV is written.
TEST(GpxExport, AFlightThatNeverReachedSkyrouteIsRefusedWritingNothing) {
  const console::testing::TemporaryFolder folder("airliner-export");
  // Whatever the executables keep under XDG_DATA_HOME stays inside the temporary folder.
  const console::testing::ScopedEnvironment data("XDG_DATA_HOME", (folder / "data").string());
  const std::filesystem::path recording = folder / "takeoff.flight.txt";
  // Full thrust with the drift left alone: off the runway, still in DEPART.
  const auto flown =
      console::testing::run_batch(DEPART_EXECUTABLE, {"--headless", "--record", recording.string()},
                                  "key B\nkey F\nrun 300\nstatus\n");
  ASSERT_NE(flown.output.find("program=DEPART ended=1"), std::string::npos) << flown.output;

  const std::filesystem::path out = folder / "takeoff.gpx";
  // First with no file at the output path, then with an earlier export there, which must be left
  // as it was.
  for (const bool existed : {false, true}) {
    if (existed) std::ofstream(out) << "an earlier export\n";
    const auto run = console::testing::run_batch(SKYROUTE_EXECUTABLE,
                                                 {"--export-gpx", out.string(), recording.string()},
                                                 "", console::testing::Stderr::kMerged);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "skyroute: " + recording.string() +
                              ": the flight never reached SKYROUTE: it has no track to write\n");
    EXPECT_EQ(std::filesystem::exists(out), existed);
    if (existed) {
      std::ifstream in(out);
      std::string kept;
      std::getline(in, kept);
      EXPECT_EQ(kept, "an earlier export");
    }
  }
  // With "-" as the output, the refused GPX must put nothing on standard output. The same
  // recording still exports to CSV with status 0.
  const auto to_stdout =
      console::testing::run_batch(SKYROUTE_EXECUTABLE, {"--export-gpx=-", recording.string()}, "");
  EXPECT_EQ(to_stdout.status, 1);
  EXPECT_EQ(to_stdout.output, "");
  const auto csv =
      console::testing::run_batch(SKYROUTE_EXECUTABLE, {"--export-csv=-", recording.string()}, "");
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(csv.output.rfind("clock,program,", 0), 0u);
}

// A locale with a decimal comma must not reach either file.
TEST(ExportNumbers, IgnoreTheLocalesDecimalComma) {
  const std::string locpath = console::testing::decimal_comma_locpath();
  if (locpath.empty()) GTEST_SKIP() << "localedef cannot build de_DE.UTF-8 here";
  const report::Flight flight = replayed("station_115_5");
  const std::string csv = written(report::write_csv, flight);
  const std::string gpx = written(report::write_gpx, flight);
  // setlocale's string is copied, since a later call may overwrite what it points to.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  setenv("LOCPATH", locpath.c_str(), 1);
  ASSERT_NE(std::setlocale(LC_NUMERIC, console::testing::kDecimalCommaLocale), nullptr);
  char with_comma[16];
  // A number formatted under the locale must come out as "2,5", which shows the locale was in
  // effect while the second exports were written.
  std::snprintf(with_comma, sizeof with_comma, "%.1f", 2.5);
  const std::string csv_comma = written(report::write_csv, flight);
  const std::string gpx_comma = written(report::write_gpx, flight);
  // The locale and LOCPATH are put back before the checks, so later tests run under the saved
  // locale.
  std::setlocale(LC_NUMERIC, saved.c_str());
  unsetenv("LOCPATH");
  EXPECT_STREQ(with_comma, "2,5") << "the locale is not in effect";
  EXPECT_TRUE(csv_comma == csv) << "the CSV changed with the locale";
  EXPECT_TRUE(gpx_comma == gpx) << "the GPX changed with the locale";
}

TEST(Export, WriteErrorIsReported) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const report::Flight flight = replayed("station_112_8");
  // Writes to /dev/full fail with ENOSPC, at the write or at the flush, and each writer must
  // return false.
  for (const Writer write : {report::write_csv, report::write_gpx}) {
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(write(flight, full));
    std::fclose(full);
  }
}

}  // namespace

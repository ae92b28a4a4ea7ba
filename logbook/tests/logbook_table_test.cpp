// Adding flights and printing them: the table, its limits, the best landings and stored texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "logbook/logbook.h"
#include "logbook/tests/test_support.h"

namespace logbook {
namespace {

using testing::capture;
using testing::sample_flight;
using testing::TempDir;

// Tests adding flights and printing them through the public add_flight, print_logbook and
// print_best calls. The fixture puts the database one directory down, so tests can check that a
// refused entry or a missing logbook never creates that directory. capture runs a print call
// against a stream and returns its Result together with the text written. lines_of splits that
// text at newlines so rows can be checked by position: the first four lines are the title, the
// legend and two header lines, and rows start at index 4. Figures print truncated toward zero,
// with a sign or an L/R suffix.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class LogbookTable : public ::testing::Test {
 protected:
  void add(const FlightEntry& entry) {
    const Result result = add_flight(db_, entry);
    ASSERT_TRUE(result.ok()) << result.error;
  }
  // Three flights, logged oldest first: a failed takeoff, a crash and a successful landing.
  void add_three() {
    FlightEntry takeoff = sample_flight("2024-04-30", "07:59:00");
    takeoff.programs = "DEPART";
    takeoff.ending = "takeoff-failure";
    takeoff.station = "";
    // A failed takeoff has no touchdown, so all four figures are cleared and print as "-".
    takeoff.touchdown_past_threshold_ft.reset();
    takeoff.touchdown_off_centreline_ft.reset();
    takeoff.touchdown_vertical_speed_fpm.reset();
    takeoff.touchdown_airspeed_kt.reset();
    // 72.9 s prints as 0:01:12: the fraction is dropped, not rounded up to 0:01:13.
    takeoff.flight_time_s = 72.9;
    add(takeoff);
    FlightEntry crash = sample_flight("2024-05-01", "08:10:15");
    crash.ending = "crash";
    crash.station = "115.9";
    // These print truncated: -320.7 as -320, 120.4 as 120R (positive is right), -1850.2 as -1850,
    // 142.9 as 142. 1720 s prints as 0:28:40.
    crash.touchdown_past_threshold_ft = -320.7;
    crash.touchdown_off_centreline_ft = 120.4;
    crash.touchdown_vertical_speed_fpm = -1850.2;
    crash.touchdown_airspeed_kt = 142.9;
    crash.flight_time_s = 1720.0;
    add(crash);
    add(sample_flight("2024-05-02", "07:59:00"));
  }
  testing::Printed print(std::optional<int> last_n) {
    return capture([&](std::FILE* out) { return print_logbook(db_, last_n, out); });
  }

  TempDir dir_;
  // The airliner directory is not created beforehand, so tests can observe whether a call creates
  // it.
  std::filesystem::path db_ = dir_ / "airliner" / "logbook.sqlite";
};

// sample_flight's 980.6 ft prints as 980 and its 1867 s as 0:31:07 (31 × 60 + 7).
TEST_F(LogbookTable, PrintsNewestFirstWithFiguresAsTheDebriefShowsThem) {
  add_three();
  const auto printed = print(std::nullopt);
  ASSERT_TRUE(printed.result.ok()) << printed.result.error;
  EXPECT_EQ(printed.text,
            "Logbook: 3 flights, newest first.\n"
            "Touchdown: PAST the threshold (below 0 is short of it), OFF CL left or right.\n"
            "  NO DATE       START    ENDING          ILS     PAST OFF CL   V/S  IAS  FLIGHT\n"
            "                                                   ft     ft   fpm   kt h:mm:ss\n"
            "   3 2024-05-02 07:59:00 success         112.8    980    12L  -420  128 0:31:07\n"
            "   2 2024-05-01 08:10:15 crash           115.9   -320   120R -1850  142 0:28:40\n"
            "   1 2024-04-30 07:59:00 takeoff-failure -          -      -     -    - 0:01:12\n");
}

TEST_F(LogbookTable, LastNShowsOnlyTheMostRecentFlights) {
  add_three();
  struct Case {
    int last_n;
    std::size_t rows;
    const char* title;
  };
  // 50 is more than were logged, so all three show under the plain title with no "last n of".
  for (const Case& c : {Case{1, 1, "Logbook: the last 1 of 3 flights, newest first."},
                        Case{2, 2, "Logbook: the last 2 of 3 flights, newest first."},
                        Case{3, 3, "Logbook: 3 flights, newest first."},
                        Case{50, 3, "Logbook: 3 flights, newest first."}}) {
    const auto printed = print(c.last_n);
    ASSERT_TRUE(printed.result.ok()) << printed.result.error;
    const auto lines = lines_of(printed.text);
    ASSERT_EQ(lines.size(), 4 + c.rows) << printed.text;
    EXPECT_EQ(lines[0], c.title);
    // Whatever the limit, the newest flight, number 3, is always the first row.
    EXPECT_EQ(lines[4].substr(0, 15), "   3 2024-05-02") << c.last_n;
    if (c.rows >= 2) {
      EXPECT_EQ(lines[5].substr(0, 15), "   2 2024-05-01");
    }
  }
  // Zero and negative limits are refused before anything is printed.
  for (int bad : {0, -1}) {
    const auto printed = print(bad);
    EXPECT_EQ(
        printed.result.error,
        "logbook: the number of flights to show must be 1 or more, not " + std::to_string(bad));
    EXPECT_EQ(printed.text, "");
  }
}

// The number is the flight's row id, so it names the same flight in every listing: adding
// flights or showing fewer of them does not renumber anything.
TEST_F(LogbookTable, AFlightKeepsItsNumberAsMoreAreLogged) {
  add_three();
  const auto before = lines_of(print(std::nullopt).text);
  ASSERT_EQ(before.size(), 7u);
  add(sample_flight("2024-05-03", "10:00:00"));
  add(sample_flight("2024-05-04", "11:30:00"));
  const auto after = lines_of(print(std::nullopt).text);
  ASSERT_EQ(after.size(), 9u);
  EXPECT_EQ(after[4].substr(0, 24), "   5 2024-05-04 11:30:00");
  EXPECT_EQ(after[5].substr(0, 24), "   4 2024-05-03 10:00:00");
  // The three earlier rows, at indices 4 to 6 before, reappear unchanged at 6 to 8.
  EXPECT_EQ(std::vector(after.begin() + 6, after.end()),
            std::vector(before.begin() + 4, before.end()));
  const auto last_two = lines_of(print(2).text);
  ASSERT_EQ(last_two.size(), 6u);
  EXPECT_EQ(last_two[4], after[4]);
  EXPECT_EQ(last_two[5], after[5]);
}

// A user reads the number off the table to name the flight, so it is never shown as #s; the
// whole column widens with it and the other columns stay aligned.
TEST_F(LogbookTable, ANumberTooLongForItsColumnWidensItInsteadOfBeingCut) {
  add(sample_flight("2024-05-01", "08:00:00"));
  add(sample_flight("2024-05-02", "08:00:00"));
  // Raw SQL renumbers flight 2 to a seven-digit id, three digits wider than the usual
  // four-character column.
  testing::run_sql(db_, "UPDATE flights SET id = 1234567 WHERE id = 2");
  add(sample_flight("2024-05-03", "08:00:00"));  // numbered after the largest: 1234568
  const auto printed = print(std::nullopt);
  ASSERT_TRUE(printed.result.ok()) << printed.result.error;
  const auto lines = lines_of(printed.text);
  ASSERT_EQ(lines.size(), 7u) << printed.text;
  // The NO header and flight 1 are padded to seven characters, and every later column shifts right
  // by the same three.
  EXPECT_EQ(
      std::vector(lines.begin() + 2, lines.end()),
      (std::vector<std::string>{
          "     NO DATE       START    ENDING          ILS     PAST OFF CL   V/S  IAS  FLIGHT",
          "                                                      ft     ft   fpm   kt h:mm:ss",
          "1234568 2024-05-03 08:00:00 success         112.8    980    12L  -420  128 0:31:07",
          "1234567 2024-05-02 08:00:00 success         112.8    980    12L  -420  128 0:31:07",
          "      1 2024-05-01 08:00:00 success         112.8    980    12L  -420  128 0:31:07",
      }));
}

TEST_F(LogbookTable, AMissingLogbookPrintsOneLineAndIsNotCreated) {
  for (bool best : {false, true}) {
    const auto printed = capture([&](std::FILE* out) {
      // Both print calls answer a missing file with the same single line.
      return best ? print_best(db_, out) : print_logbook(db_, std::nullopt, out);
    });
    EXPECT_TRUE(printed.result.ok()) << printed.result.error;
    EXPECT_EQ(printed.text, "No flights logged yet (" + db_.string() + ").\n");
  }
  // The parent directory is still absent, so reading a missing logbook creates nothing.
  EXPECT_FALSE(std::filesystem::exists(db_.parent_path()));
}

TEST_F(LogbookTable, TextsAreStoredExactlyAsGiven) {
  FlightEntry tricky = sample_flight("2024-05-03", "09:00:00");
  tricky.ending = "crash";
  // Quotes, semicolons and SQL-looking text must be stored as plain text and come back unchanged.
  tricky.ending_heading = "--- IT'S \"DONE\"; DROP TABLE flights; --";
  tricky.station = "'); DELETE FROM flights; --";
  // An embedded NUL and UTF-8 bytes are appended. The string keeps its full length, so the stored
  // recording must keep it too.
  tricky.recording = std::string("flights/07'59'00 \"x\" \xc3\xa9t\xc3\xa9") + '\0' + ".flight";
  add(sample_flight("2024-05-02", "07:59:00"));
  add(tricky);
  const auto rows = testing::query_rows(
      db_,
      "SELECT date, start_time, programs, ending, ending_heading, station, recording, "
      "touchdown_past_threshold_ft, flight_time_s FROM flights ORDER BY id");
  ASSERT_EQ(rows.size(), 2u);
  // Numbers come back as SQLite's text for REAL values, so sample_flight's figures read 980.6 and
  // 1867.0.
  EXPECT_EQ(rows[1], (std::vector<std::string>{"2024-05-03", "09:00:00", "DEPART+SKYROUTE",
                                               tricky.ending, tricky.ending_heading, tricky.station,
                                               tricky.recording, "980.6", "1867.0"}));
  // Column 5 is the station. The untouched first flight keeps sample_flight's value.
  EXPECT_EQ(rows[0][5], "112.8");
}

// Each touchdown figure at the widest its column holds, and one digit more.
TEST_F(LogbookTable, FiguresTooWideForTheirColumnShowAsHashes) {
  FlightEntry widest = sample_flight("2024-05-01", "08:00:00");
  widest.touchdown_past_threshold_ft = -99999.9;
  widest.touchdown_off_centreline_ft = 99999.9;
  widest.touchdown_vertical_speed_fpm = -9999.9;
  widest.touchdown_airspeed_kt = 9999.9;
  // 35999 s is 9:59:59, the most h:mm:ss holds with a single hour digit.
  widest.flight_time_s = 9 * 3600 + 59 * 60 + 59;
  add(widest);
  FlightEntry wider = sample_flight("2024-05-02", "08:00:00");
  wider.touchdown_past_threshold_ft = -100000.0;
  // -100000 would need seven characters ("100000L") in a six-wide column.
  wider.touchdown_off_centreline_ft = -100000.0;
  wider.touchdown_vertical_speed_fpm = -10000.0;
  wider.touchdown_airspeed_kt = 10000.0;
  wider.flight_time_s = 10 * 3600;
  add(wider);
  const auto printed = print(std::nullopt);
  ASSERT_TRUE(printed.result.ok()) << printed.result.error;
  const auto lines = lines_of(printed.text);
  ASSERT_EQ(lines.size(), 6u) << printed.text;
  // Hashes fill each column's whole width (6, 6, 5, 4 and 7) rather than showing a cut number.
  EXPECT_EQ(lines[4],
            "   2 2024-05-02 08:00:00 success         112.8 ###### ###### ##### #### #######");
  EXPECT_EQ(lines[5],
            "   1 2024-05-01 08:00:00 success         112.8 -99999 99999R -9999 9999 9:59:59");
}

TEST_F(LogbookTable, StoredTextsCannotBreakTheTableOrReachTheTerminal) {
  FlightEntry hostile = sample_flight("2024-05-03", "09:00:00");
  // The station holds terminal escape sequences, and the figures below are far too wide for their
  // columns.
  hostile.station = "\x1b[2J\x1b[H";
  hostile.touchdown_past_threshold_ft = 1e12;
  hostile.touchdown_off_centreline_ft = -123456789.0;
  hostile.flight_time_s = 400000.0;
  add(hostile);
  // The file refuses such an ending since version 3; an older logbook, or a writer that turns
  // the checks off, may still hold one.
  testing::run_sql(db_,
                   "PRAGMA ignore_check_constraints = ON; UPDATE flights SET ending = "
                   "'an-ending-code-far-longer-than-its-column' || char(10);");
  for (bool best : {false, true}) {
    const auto printed = capture([&](std::FILE* out) {
      return best ? print_best(db_, out) : print_logbook(db_, std::nullopt, out);
    });
    ASSERT_TRUE(printed.result.ok()) << printed.result.error;
    // No escape byte reaches the output, from either the table or the best-landings list.
    EXPECT_EQ(printed.text.find('\x1b'), std::string::npos) << printed.text;
    for (const std::string& line : lines_of(printed.text)) {
      // Every line stays within 79 characters, even with the long ending and its trailing newline
      // from char(10).
      EXPECT_LE(line.size(), 79u) << line;
    }
  }
}

TEST_F(LogbookTable, BestLandingPerStationIsTheSuccessNearestTheAimPoint) {
  auto landing = [](const char* date, const char* station, const char* ending, double past_ft,
                    double off_ft, std::optional<double> vs_fpm) {
    FlightEntry entry = sample_flight(date, "08:00:00");
    entry.station = station;
    entry.ending = ending;
    entry.touchdown_past_threshold_ft = past_ft;
    entry.touchdown_off_centreline_ft = off_ft;
    entry.touchdown_vertical_speed_fpm = vs_fpm;
    return entry;
  };
  // The distance is measured from the aim point 750 ft past the threshold, e.g. √(230² + 12²) ≈
  // 230.3, shown as 230.
  add(landing("2024-05-01", "112.8", "success", 980.0, -12.0, -300.0));  // 230 ft from aim
  add(landing("2024-05-02", "112.8", "crash", 750.0, 0.0, -2500.0));     // on aim, a crash
  add(landing("2024-05-03", "112.8", "success", 700.0, 40.0, -500.0));   // 64 ft, more sink
  // This ties at √(50² + 40²) ≈ 64 with the 05-03 landing. Its lesser sink of -300 beats -500, and
  // it is earlier than the otherwise equal 05-05 landing.
  add(landing("2024-05-04", "112.8", "success", 800.0, -40.0, -300.0));  // 64 ft: the best
  add(landing("2024-05-05", "112.8", "success", 800.0, 40.0, -300.0));   // 64 ft, later
  // With no vertical speed the row shows "-". The distance is √(750² + 10²) ≈ 750.
  add(landing("2024-05-06", "115.9", "success", 1500.0, 10.0, std::nullopt));
  add(landing("2024-05-07", "108.5", "improper", 760.0, 0.0, -100.0));  // no success there
  FlightEntry no_figures = sample_flight("2024-05-08", "08:00:00");
  no_figures.station = "108.5";
  no_figures.touchdown_past_threshold_ft.reset();
  // Station 108.5's only success has no distance past the threshold, so 108.5 gets no row at all.
  add(no_figures);
  const auto printed = capture([&](std::FILE* out) { return print_best(db_, out); });
  ASSERT_TRUE(printed.result.ok()) << printed.result.error;
  // LANDINGS counts only the successes at a station: 112.8 has five flights but one of them is a
  // crash, so it shows 4.
  EXPECT_EQ(printed.text,
            "Best landing at each ILS station: of the successful landings there, the\n"
            "touchdown nearest the aim point (750 ft past the threshold, on the\n"
            "centreline); equal distances go to the lesser sink rate, then the earlier.\n"
            "ILS   DATE       START    PAST THR  OFF CL    V/S SPEED FROM AIM LANDINGS\n"
            "                                ft      ft    fpm    kt       ft\n"
            "112.8 2024-05-04 08:00:00      800     40L   -300   128       64        4\n"
            "115.9 2024-05-06 08:00:00     1500     10R      -   128      750        1\n");
}

TEST_F(LogbookTable, NoSuccessfulLandingYet) {
  FlightEntry crash = sample_flight("2024-05-01", "08:10:15");
  crash.ending = "crash";
  add(crash);
  const auto printed = capture([&](std::FILE* out) { return print_best(db_, out); });
  ASSERT_TRUE(printed.result.ok()) << printed.result.error;
  // Stations with no success are not listed, so a logbook holding only a crash prints this single
  // line.
  EXPECT_EQ(printed.text, "No successful landing logged yet.\n");
}

TEST_F(LogbookTable, AnEntryWithABadFieldIsRefusedBeforeAnythingIsCreated) {
  struct Case {
    void (*spoil)(FlightEntry&);
    const char* reason;
  };
  // The date 2024-13-01 is well-formed but has no such month. The ending "" is refused while
  // origin "" is allowed. The digest must be lowercase hex.
  const Case cases[] = {
      {[](FlightEntry& e) { e.date = "2024-5-1"; }, "the date \"2024-5-1\" is not YYYY-MM-DD"},
      {[](FlightEntry& e) { e.date = "2024-13-01"; }, "the date \"2024-13-01\" is not YYYY-MM-DD"},
      {[](FlightEntry& e) { e.start_time = "24:00:00"; },
       "the start time \"24:00:00\" is not HH:MM:SS"},
      {[](FlightEntry& e) { e.programs = "SKYROUTE+DEPART"; },
       "the programs flown \"SKYROUTE+DEPART\" are not DEPART, SKYROUTE or both"},
      {[](FlightEntry& e) { e.ending = ""; },
       "the ending code \"\" is none of success, crash, improper, go-around, minor-crash, "
       "takeoff-failure, abort"},
      {[](FlightEntry& e) { e.ending = "Crash"; },
       "the ending code \"Crash\" is none of success, crash, improper, go-around, minor-crash, "
       "takeoff-failure, abort"},
      {[](FlightEntry& e) {
         e.touchdown_vertical_speed_fpm = std::numeric_limits<double>::quiet_NaN();
       },
       "touchdown_vertical_speed_fpm is not a finite number"},
      {[](FlightEntry& e) { e.fuel_used_lb = std::numeric_limits<double>::infinity(); },
       "fuel_used_lb is not a finite number"},
      {[](FlightEntry& e) { e.recording_digest = "db699a5975e9652"; },
       "the recording digest \"db699a5975e9652\" is not 16 hexadecimal digits"},
      {[](FlightEntry& e) { e.recording_digest = "DB699A5975E9652E"; },
       "the recording digest \"DB699A5975E9652E\" is not 16 hexadecimal digits"},
      {[](FlightEntry& e) { e.recording_digest = "db699a5975e9652g"; },
       "the recording digest \"db699a5975e9652g\" is not 16 hexadecimal digits"},
      {[](FlightEntry& e) { e.origin = "replay"; },
       "the origin \"replay\" is none of \"\", practice, taken over, demo"},
      {[](FlightEntry& e) { e.origin_recording = "db699a5975e9652"; },
       "the origin recording \"db699a5975e9652\" is not 16 hexadecimal digits"},
      {[](FlightEntry& e) { e.origin_cycle = -1; }, "the origin cycle is negative"},
  };
  for (const Case& c : cases) {
    FlightEntry entry = sample_flight("2024-05-01", "08:00:00");
    c.spoil(entry);
    // Each refusal names the field and its value after the fixed prefix "flight not logged:".
    EXPECT_EQ(add_flight(db_, entry).error,
              "logbook " + db_.string() + ": flight not logged: " + c.reason);
  }
  // After all the refusals the airliner directory was never created, so validation runs before any
  // file is touched.
  EXPECT_FALSE(std::filesystem::exists(db_.parent_path()));
}

}  // namespace
}  // namespace logbook

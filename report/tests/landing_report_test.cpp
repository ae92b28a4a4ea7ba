// The landing report of the reference flights, as text fixtures in UTF-8 and ASCII, checked
// against the debriefs the same flights ended with; and the report as a user asks for it.

#include "report/landing_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "console/printable.h"
#include "console/testing/files.h"
#include "console/testing/headless_process.h"
#include "console/testing/reference_flights.h"
#include "console/testing/scoped_environment.h"
#include "console/testing/temporary_folder.h"
#include "console/testing/text_fixture.h"
#include "logbook/logbook.h"
#include "report/export.h"
#include "report/trace.h"
#include "text/layout.h"

namespace {

namespace fs = std::filesystem;
using console::testing::BatchRun;
using console::testing::run_batch;
using console::testing::Stderr;
using TempFolder = console::testing::TemporaryFolder;

// The three recordings the tests replay. Each name is the stem of its recording fixture and of its
// two expected report fixtures, so a new name needs a .flight.txt file and both .report.txt files.
const char* const kReferenceFlights[] = {"station_112_8", "station_115_9", "station_115_5"};

// Joins the build-time REPORT_FIXTURES folder with the name and ".flight.txt". For example,
// "station_112_8" gives REPORT_FIXTURES/station_112_8.flight.txt.
fs::path fixture(const std::string& name) {
  return fs::path(REPORT_FIXTURES) / (name + ".flight.txt");
}

// When the replay fails, this records a non-fatal failure carrying the replay's message and
// returns an empty Flight. The calling test then runs on, and its own checks fail on the empty
// data.
report::Flight replayed(const fs::path& path) {
  report::ReplayFailure failure;
  auto flight = report::replay_flight(path, failure);
  if (!flight) ADD_FAILURE() << failure.message;
  return flight.value_or(report::Flight{});
}

// Every reference flight is rendered both with and without UTF-8 and compared with its stored
// fixture. Each line must fit 80 cells, and the ASCII rendering must hold no byte at or above
// 0x80.
TEST(LandingReport, TheReferenceFlightsInUnicodeAndAscii) {
  for (const char* name : kReferenceFlights) {
    const report::Flight flight = replayed(fixture(name));
    for (const bool utf8 : {true, false}) {
      // Tags each failure below with the flight and the encoding, for example "station_115_9
      // ascii".
      SCOPED_TRACE(std::string(name) + (utf8 ? " utf8" : " ascii"));
      const std::string text = report::render_landing_report(flight, utf8);
      for (const auto& line : text::split_lines(text)) {
        EXPECT_LE(text::cell_count(line), 80) << line;
        if (!utf8) {
          // ASSERT returns from the whole test body, so the first non-ASCII byte ends the test,
          // not just the check of this line.
          for (const unsigned char c : line) ASSERT_LT(c, 0x80) << line;
        }
      }
      // The fixture path is report/tests/fixtures/<name>.utf8.report.txt or .ascii.report.txt. An
      // empty result means the text matched; anything else describes the difference.
      const std::string report = console::testing::compare_with_text_fixture(
          text, std::string("report/tests/fixtures/") + name + (utf8 ? ".utf8" : ".ascii") +
                    ".report.txt");
      EXPECT_TRUE(report.empty()) << report;
    }
  }
}

// The numbers of the debrief's landing position lines, and the report's, side by side.
struct Figures {
  // numbers holds digit strings without separators, and words holds the direction phrases. Both
  // keep the order their source lists them in, so two Figures compare element by element.
  std::vector<std::string> numbers, words;
};

// Keeps the digits and the phrase of each screen row that reads "<digits> FEET <phrase>". For
// example, "  1234 FEET INSIDE THE RUNWAY" adds "1234" and "INSIDE THE RUNWAY". Rows that do not
// match are skipped, so the counts follow how many such rows the screen shows.
Figures debrief_figures(const std::vector<std::string>& screen) {
  // static, so the pattern is compiled once for every call. The phrase must be one of the five
  // alternatives, and FROM is one of them.
  static const std::regex kLine(R"(^\s*(\d+)\s+FEET (INSIDE THE RUNWAY|SHORT OF RUNWAY|TO LEFT OF)"
                                R"(|TO RIGHT OF|FROM))");
  Figures figures;
  for (const auto& row : screen) {
    std::smatch match;
    if (std::regex_search(row, match, kLine)) {
      figures.numbers.push_back(match[1]);
      figures.words.push_back(match[2]);
    }
  }
  return figures;
}

// Matches the report's T and S lines, "touched down" and "came to rest". Each line adds two
// numbers, the along-runway then the across-runway distance, and two words, inside or short, then
// left or right.
Figures report_figures(const std::string& text) {
  static const std::regex kLine(
      R"(^  [TS]  (touched down|came to rest)  ([\d,]+) ft (inside|short)[^,]*, ([\d,]+) ft )"
      R"((left|right))");
  Figures figures;
  for (const auto& line : text::split_lines(text)) {
    std::smatch match;
    if (!std::regex_search(line, match, kLine)) continue;
    // Groups 2 and 4 are the two distances. Commas are stripped so that "1,234" becomes "1234",
    // the debrief's plain digits.
    for (const int group : {2, 4}) {
      figures.numbers.push_back(std::regex_replace(match[group].str(), std::regex(","), ""));
    }
    figures.words.push_back(match[3]);
    figures.words.push_back(match[5]);
  }
  return figures;
}

TEST(LandingReport, TouchdownAndRestFiguresAreTheDebriefs) {
  for (const char* name : kReferenceFlights) {
    SCOPED_TRACE(name);
    const report::Flight flight = replayed(fixture(name));
    const Figures debrief = debrief_figures(flight.last_screen);
    const Figures ours = report_figures(report::render_landing_report(flight, true));
    // Touchdown along and across, then the place of rest along and across.
    ASSERT_EQ(debrief.numbers.size(), 4u);
    // Equal digit strings in the same order, so the report may not round or reorder differently
    // from the debrief.
    EXPECT_EQ(ours.numbers, debrief.numbers);
    ASSERT_EQ(ours.words.size(), 4u);
    // Compared as flags: the report says "inside" exactly when the debrief says INSIDE THE RUNWAY,
    // and any other debrief phrase must pair with "short".
    EXPECT_EQ(debrief.words[0] == "INSIDE THE RUNWAY", ours.words[0] == "inside");
    EXPECT_EQ(debrief.words[1] == "TO LEFT OF", ours.words[1] == "left");
    // The place of rest is checked only on the report side. Each reference flight is expected to
    // stop inside the runway.
    EXPECT_EQ(ours.words[2], "inside");
  }
}

TEST(LandingReport, TheLastFiftyFeetEndAtTheTouchdownTheProgramJudged) {
  const report::Flight flight = replayed(fixture("station_115_5"));
  ASSERT_TRUE(flight.landing);
  const auto lines = text::split_lines(report::render_landing_report(flight, false));
  const auto heading = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    // rfind with position 0 only looks for a match starting at the first character, so it tests
    // whether the line starts with the heading.
    return line.rfind("THE LAST 50 FEET", 0) == 0;
  });
  ASSERT_NE(heading, lines.end());
  // Below 50 ft the heights fall with every line, each under 50, down to the touchdown's 0.
  double previous = 50;
  int rows = 0;
  // The rows are taken to start three lines below the heading. The loop stops at the "
  // touchdown:" line or at the end of the text.
  for (auto line = heading + 3; line != lines.end() && *line != "  touchdown:"; ++line, ++rows) {
    // The height is read from columns 19 to 25 (seven characters), for example "    0.0" gives
    // 0.0. If the columns move, stod reads the wrong field or throws.
    const double height = std::stod(line->substr(19, 7));
    EXPECT_LT(height, previous) << *line;
    previous = height;
  }
  // The table must show at least five rows below 50 ft.
  EXPECT_GE(rows, 5);
  // The report's last line is the touchdown row, and its height column must print exactly "
  // 0.0".
  ASSERT_EQ(lines.back().substr(19, 7), "    0.0");
  const std::string touchdown = lines.back();
  char expected[64];
  // Uses the report's column widths. For example, 132.4 kt, -420 fpm and 3.2 deg give "    132.4
  // -420    3.2".
  std::snprintf(expected, sizeof expected, "%9.1f %11.0f %6.1f",
                flight.landing->touchdown_airspeed_kt, flight.landing->touchdown_vertical_speed_fpm,
                flight.landing->touchdown_pitch_deg);
  EXPECT_NE(touchdown.find(expected), std::string::npos) << touchdown << "\n" << expected;
  // A positive pitch at the contact: the nose is up, as a flare leaves it.
  EXPECT_GT(flight.landing->touchdown_pitch_deg, 0) << "the flare's pitch at the contact";
}

// The lines from the one that starts with `heading` to the next blank line.
std::string section(const std::string& text, const std::string& heading) {
  // One pass over the lines. A line starting with the heading switches collecting on, and the
  // first empty line switches it off and is not kept. A later matching line starts another run.
  // With no match the result is empty, and each kept line ends in "\n".
  std::string lines;
  bool in = false;
  for (const auto& line : text::split_lines(text)) {
    in = in ? !line.empty() : line.rfind(heading, 0) == 0;
    if (in) lines += line + "\n";
  }
  return lines;
}

// The README and the manual page show part of a report: the one the program prints now.
TEST(LandingReport, ReadmeAndManualPageHoldTheReportItPrints) {
  // The ASCII rendering of the 112.8 flight is the one the documents show.
  const std::string text = report::render_landing_report(replayed(fixture("station_112_8")), false);
  const std::string plan = section(text, "RUNWAY PLAN");
  // The plan must place the point of rest, so the documented block shows a completed landing.
  ASSERT_NE(plan.find("came to rest"), std::string::npos) << plan;
  // The README block must equal the vertical profile, a blank line and the runway plan, fenced as
  // code. The "\n" between them is the blank line that section leaves out.
  std::string report = console::testing::compare_marked_block(
      "README.md", "<!-- report begin -->", "<!-- report end -->",
      "```\n" + section(text, "VERTICAL PROFILE") + "\n" + plan + "```\n");
  EXPECT_TRUE(report.empty()) << report;
  // The manual page holds only the runway plan, converted by roff_block. Its markers are roff
  // comment lines.
  report = console::testing::compare_marked_block("man/skyroute.6", ".\\\" report begin",
                                                  ".\\\" report end",
                                                  console::testing::roff_block(plan));
  EXPECT_TRUE(report.empty()) << report;
}

TEST(LandingReport, ACrashAtTheTouchdownShowsOnlyTheTouchdown) {
  // The 115.5 flight without its flare: the nose is still down when the wheels touch.
  std::ifstream plan_file(std::string(FLIGHTS_DIR) + "/station_115_5.flight");
  std::string plan;
  for (std::string line; std::getline(plan_file, line);) {
    // Drops only the lines that are exactly "key 6" and keeps the rest in order.
    if (line != "key 6") plan += line + "\n";
  }
  // Its own logbook too: the flight is logged as it ends.
  const console::testing::TemporaryFolder dir("airliner-report");
  // Points XDG_DATA_HOME at the temporary folder, so the logbook written as the flight ends lands
  // there.
  const console::testing::ScopedEnvironment data_home("XDG_DATA_HOME", dir.string());
  const fs::path path = dir / "no_flare.flight.txt";
  // Flies DEPART headless from the 115.5 reference start and records to path. Standard input
  // carries the edited plan and then "status".
  const BatchRun flown =
      run_batch(DEPART_EXECUTABLE,
                {"--headless", "--start", console::testing::reference_start("station_115_5"),
                 "--record", path.string()},
                plan + "status\n");
  unsetenv("XDG_DATA_HOME");
  // The status output must say that SKYROUTE ended; otherwise the recording holds no finished
  // flight to report.
  ASSERT_NE(flown.output.find("program=SKYROUTE ended=1"), std::string::npos) << flown.output;
  const report::Flight flight = replayed(path);
  ASSERT_TRUE(flight.landing);
  // The recorded ending must be the final-approach crash, not a landing.
  EXPECT_EQ(flight.landing->end_cause, skyroute::Ending::kFinalApproachCrash)
      << "flew into the ground";
  const std::string text = report::render_landing_report(flight, false);
  EXPECT_NE(text.find("A CRASH HAS OCCURRED"), std::string::npos) << text;
  const std::string plan_drawn = section(text, "RUNWAY PLAN");
  // The plan must still show the touchdown mark.
  EXPECT_NE(plan_drawn.find('T'), std::string::npos);
  // No place of rest is drawn apart from the touchdown. The spaces keep an S inside a word from
  // matching.
  EXPECT_EQ(plan_drawn.find(" S "), std::string::npos) << plan_drawn;
  EXPECT_NE(text.find("the flight ended at the touchdown"), std::string::npos) << text;
  // The debrief's figures, and the pitch it was judged on rather than the one it printed.
  const Figures debrief = debrief_figures(flight.last_screen);
  const Figures ours = report_figures(text);
  // Only the touchdown's along and across figures: the crash debrief has no place of rest.
  ASSERT_EQ(debrief.numbers.size(), 2u);
  EXPECT_EQ(ours.numbers, debrief.numbers);
  // A negative pitch, the nose still down, in contrast to the positive pitch the flared landing
  // shows.
  EXPECT_LT(flight.landing->touchdown_pitch_deg, 0);
}

// The first `count` lines of a recording, in `dir`: a flight the recorder lost the rest of.
fs::path cut_recording(const fs::path& dir, const std::string& name, std::size_t count) {
  std::ifstream in(fixture(name));
  const fs::path path = dir / (name + "_cut.flight.txt");
  std::ofstream out(path);
  std::string line;
  for (std::size_t i = 0; i < count && std::getline(in, line); ++i) out << line << "\n";
  return path;
}

TEST(LandingReport, AFlightThatNeverReachedTheApproachGetsOneLine) {
  const console::testing::TemporaryFolder dir("airliner-report");
  // The first 200 lines of the 112.8 recording end before the final approach begins.
  const report::Flight flight = replayed(cut_recording(dir.path(), "station_112_8", 200));
  EXPECT_FALSE(flight.complete);
  const std::string text = report::render_landing_report(flight, true);
  // The whole report is exactly one line.
  EXPECT_EQ(text::split_lines(text).size(), 1u) << text;
  EXPECT_NE(text.find("never reached the final approach"), std::string::npos) << text;
}

// Every byte of a text below 32 but the line ends, and 127: what must not reach a terminal.
std::string control_bytes(const std::string& text) {
  std::string found;
  for (const char c : text) {
    // Unsigned, so bytes of 0x80 and above are not negative and are never taken for control bytes.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\n') || byte == 0x7f) found += " " + std::to_string(byte);
  }
  return found;
}

// The recording's date and time and the screen it ended with come from a file: their control
// bytes show as escapes, in the report and in its one line alike.
TEST(LandingReport, WhatTheFileSaysIsPrintedEscaped) {
  report::Flight flight = replayed(fixture("station_115_5"));
  ASSERT_FALSE(flight.last_screen.empty());
  // The date, the start time and the first screen line each get control bytes. The report must
  // show them as backslash-x escapes with two lowercase hex digits, as the expected texts below
  // show.
  flight.date = "2026-12-13\x1b]0;owned\x07";
  flight.start_time = "05:48:18\x1b[2J\x7f";
  flight.last_screen[0] = "----- YOU HAVE \x1b[31mCOMPLETED\r -----";
  for (const bool utf8 : {true, false}) {
    const std::string text = report::render_landing_report(flight, utf8);
    EXPECT_EQ(control_bytes(text), "") << text;
    // The date and start time, each escaped, separated by one space after "recorded".
    EXPECT_NE(text.find("recorded 2026-12-13\\x1b]0;owned\\x07 05:48:18\\x1b[2J\\x7f"),
              std::string::npos)
        << text.substr(0, 200);
    // The carriage return appears as "\x0d" in the screen line.
    EXPECT_NE(text.find("YOU HAVE \\x1b[31mCOMPLETED\\x0d"), std::string::npos)
        << text.substr(0, 200);
  }
  // The same date must be escaped in the single-line report as well.
  flight.samples.clear();  // no final approach: the one line
  const std::string line = report::render_landing_report(flight, true);
  EXPECT_EQ(control_bytes(line), "") << line;
  EXPECT_NE(line.find("The flight recorded 2026-12-13\\x1b]0;owned\\x07"), std::string::npos)
      << line;
}

TEST(LandingReport, ARecordingCutShortOnTheApproachSaysSo) {
  // The 115.5 flight flares in its cycle 6973: cut it at the records of cycle 6900.
  std::ifstream in(fixture("station_115_5"));
  std::size_t kept = 0;
  for (std::string line; std::getline(in, line); ++kept) {
    long long cycle = 0;
    // Matches a line that starts with 'c' or 'k' followed by a number. At the first such line
    // whose number is at least 6900, for example "k 6900", the loop stops: kept then counts the
    // lines before it, and that line and all after it are dropped. Other lines do not match and
    // are kept.
    if (std::sscanf(line.c_str(), "%*1[ck] %lld", &cycle) == 1 && cycle >= 6900) break;
  }
  const console::testing::TemporaryFolder dir("airliner-report");
  const report::Flight flight = replayed(cut_recording(dir.path(), "station_115_5", kept));
  EXPECT_FALSE(flight.complete);
  // The cut drops the flare and the touchdown, so there is no landing record.
  EXPECT_FALSE(flight.landing);
  const std::string text = report::render_landing_report(flight, false);
  EXPECT_NE(text.find("The recording ends before the flight does"), std::string::npos) << text;
  // The profile up to where the recording ends is still drawn.
  EXPECT_NE(text.find("VERTICAL PROFILE"), std::string::npos);
  EXPECT_EQ(text.find("RUNWAY PLAN"), std::string::npos) << "no touchdown to place";
}

// The program itself, as a user runs it: the locale decides the characters, the logbook
// finds the recording, bad input gets one line and a non-zero status.
class ReportCommand : public ::testing::Test {
 protected:
  // LC_ALL=C makes the program print ASCII, which the tests compare with the rendering made
  // without UTF-8. TearDown unsets the variable rather than restoring an earlier value.
  void SetUp() override { setenv("LC_ALL", "C", 1); }
  void TearDown() override { unsetenv("LC_ALL"); }
  // Members initialise in declaration order: the folder exists before dir_ reads its path, and
  // before data_home_ points XDG_DATA_HOME at it. Destruction runs in reverse, so the environment
  // guard goes before the folder does.
  console::testing::TemporaryFolder folder_{"airliner-report"};
  const fs::path dir_ = folder_.path();
  const console::testing::ScopedEnvironment data_home_{"XDG_DATA_HOME", dir_.string()};
};

TEST_F(ReportCommand, PrintsTheReportOfAFileAndOfALogbookFlight) {
  const std::string expected =
      report::render_landing_report(replayed(fixture("station_115_9")), false);
  const BatchRun by_file =
      run_batch(SKYROUTE_EXECUTABLE, {"--report", fixture("station_115_9").string()}, "");
  EXPECT_EQ(by_file.status, 0);
  EXPECT_EQ(by_file.output, expected);

  logbook::FlightEntry entry;
  entry.date = "2026-12-13";
  entry.start_time = "05:48:18";
  entry.programs = "DEPART+SKYROUTE";
  entry.ending = "success";
  entry.recording = fixture("station_115_9").string();
  // The logbook lives under XDG_DATA_HOME at airliner/logbook.sqlite. Adding one entry makes it
  // flight number 1, whose recording field is the fixture.
  ASSERT_TRUE(logbook::add_flight(dir_ / "airliner" / "logbook.sqlite", entry).ok());
  // The report looked up through the logbook must equal the one read from the file.
  const BatchRun by_number = run_batch(SKYROUTE_EXECUTABLE, {"--logbook-report=1"}, "");
  EXPECT_EQ(by_number.status, 0);
  EXPECT_EQ(by_number.output, expected);

  // Switches the child process to a UTF-8 locale for the rest of the test. TearDown removes it.
  setenv("LC_ALL", "C.UTF-8", 1);
  const BatchRun unicode =
      run_batch(SKYROUTE_EXECUTABLE, {"--report", fixture("station_115_9").string()}, "");
  EXPECT_EQ(unicode.output,
            report::render_landing_report(replayed(fixture("station_115_9")), true));
}

// Every case must exit with status 2 and print one line containing its phrase. The folder's
// logbook is empty, so even flight 1 is not found.
TEST_F(ReportCommand, BadInputGetsOneLineAndAStatus) {
  std::ofstream(dir_ / "not-a-recording.txt") << "hello\n";
  const struct {
    std::vector<std::string> args;
    int status;
    std::string says;
  } kCases[] = {
      {{"--report", (dir_ / "missing.flight.txt").string()},
       2,
       "missing.flight.txt: cannot be read"},
      {{"--report", (dir_ / "not-a-recording.txt").string()}, 2, "not-a-recording.txt"},
      {{"--logbook-report", "1"}, 2, "no flights logged yet"},
      {{"--logbook-report", "0"}, 2, "option '--logbook-report' takes a flight's number"},
      {{"--logbook-report="}, 2, "option '--logbook-report' takes a flight's number"},
      {{"--export-csv=", "x"}, 2, "option '--export-csv' needs a file name"},
      {{"--report"}, 2, "option '--report' needs a value"},
      {{"--report", "a", "b"}, 2, "unexpected argument 'b'"},
      {{"--report", "a", "--export-csv", "b", "c"}, 2, "one at a time"},
  };
  for (const auto& c : kCases) {
    // Standard error is merged into the output, so the single line is counted whichever stream
    // carries it.
    const BatchRun run = run_batch(SKYROUTE_EXECUTABLE, c.args, "", Stderr::kMerged);
    SCOPED_TRACE(run.command);
    EXPECT_EQ(run.status, c.status);
    ASSERT_EQ(run.lines.size(), 1u) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
  // DEPART has no landing to report.
  const BatchRun depart = run_batch(DEPART_EXECUTABLE, {"--report", "x"}, "", Stderr::kMerged);
  EXPECT_EQ(depart.status, 2);
  EXPECT_NE(depart.output.find("unknown option '--report'"), std::string::npos) << depart.output;
}

// The whole file.
const auto& file_text = console::testing::read_file;

TEST_F(ReportCommand, ExportsWriteWholeFilesAndNeverSpoilOneOnFailure) {
  const fs::path recording = fixture("station_115_5");
  // What the export functions themselves write.
  char* buffer = nullptr;
  std::size_t size = 0;
  // open_memstream gives a FILE that grows a heap buffer. After fclose, buffer and size hold every
  // byte written, and the buffer is freed with free.
  std::FILE* memory = open_memstream(&buffer, &size);
  ASSERT_TRUE(report::write_csv(replayed(recording), memory));
  std::fclose(memory);
  const std::string csv(buffer, size);
  std::free(buffer);

  const fs::path out = dir_ / "flight.csv";
  // A CSV export prints nothing, and the file must hold exactly what write_csv wrote into memory.
  BatchRun run = run_batch(SKYROUTE_EXECUTABLE, {"--export-csv", out.string(), recording.string()},
                           "", Stderr::kMerged);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(file_text(out), csv);

  // "--export-gpx=-" sends the export to standard output, which must begin with an XML
  // declaration.
  run = run_batch(SKYROUTE_EXECUTABLE, {"--export-gpx=-", recording.string()}, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output.rfind("<?xml", 0), 0u) << run.output.substr(0, 200);

  // A recording that cannot be read, a folder that is not there, the recording itself as
  // the output: the file already there stays as it was, and nothing is left beside it.
  std::ofstream(dir_ / "keep.gpx") << "an earlier export\n";
  // Kept so the test can check afterwards that no case wrote over the recording.
  const std::string recording_text = file_text(recording);
  // A write that fails ends with status 1; a file that cannot be read, a target equal to the
  // recording or a missing argument ends with status 2.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string says;
  } kCases[] = {
      {{"--export-gpx", (dir_ / "keep.gpx").string(), (dir_ / "missing.txt").string()},
       2,
       "missing.txt: cannot be read"},
      {{"--export-csv", (dir_ / "no" / "such" / "folder.csv").string(), recording.string()},
       1,
       "cannot write"},
      {{"--export-csv", recording.string(), recording.string()}, 2, "is the recording itself"},
      {{"--export-gpx", (dir_ / "keep.gpx").string()}, 2, "needs the recording to read"},
  };
  for (const auto& c : kCases) {
    run = run_batch(SKYROUTE_EXECUTABLE, c.args, "", Stderr::kMerged);
    SCOPED_TRACE(run.command);
    EXPECT_EQ(run.status, c.status);
    ASSERT_EQ(run.lines.size(), 1u) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
  // The earlier export is unchanged after the failed export over it.
  EXPECT_EQ(file_text(dir_ / "keep.gpx"), "an earlier export\n");
  EXPECT_EQ(file_text(recording), recording_text);
  std::vector<std::string> names;
  // Lists the folder after every case: exactly the two expected files, so no partial or temporary
  // file was left beside them.
  for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"flight.csv", "keep.gpx"}));
}

// A copy of a reference recording in `folder` whose recorded last screen is another: the
// flight no longer replays as it was recorded.
fs::path recording_with_another_digest(const TempFolder& folder, const std::string& name) {
  std::ifstream in(fixture(name));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::string& end = lines.back();
  EXPECT_EQ(end.rfind("end ", 0), 0u) << end;
  char& digit = end.back();
  digit = digit == '0' ? '1' : '0';
  const fs::path path = folder / (name + "_edited.flight.txt");
  std::ofstream out(path);
  for (const auto& line : lines) out << line << "\n";
  return path;
}

// 0 for a report, 1 for a flight that has none or does not replay as recorded, 2 for a file
// that cannot be used; the line that says why goes to standard error, never the output.
TEST_F(ReportCommand, ExitStatusesTellAFlightWithoutAReportFromABadFile) {
  // The 112.8 recording cut before its approach, and a copy whose end line no longer matches the
  // flight.
  const fs::path cut = cut_recording(folder_.path(), "station_112_8", 200);
  const fs::path edited = recording_with_another_digest(folder_, "station_112_8");
  std::ofstream(dir_ / "not-a-recording.txt") << "hello\n";
  const std::string out = (dir_ / "out.csv").string();
  const struct {
    std::vector<std::string> args;
    int status;
    std::string says;
  } kCases[] = {
      {{"--report", fixture("station_112_8").string()}, 0, ""},
      {{"--report", cut.string()}, 1, "never reached the final approach"},
      {{"--report", edited.string()}, 1, "does not replay as recorded"},
      {{"--export-csv", out, edited.string()}, 1, "does not replay as recorded"},
      {{"--export-gpx", out, edited.string()}, 1, "does not replay as recorded"},
      {{"--export-csv", out, (dir_ / "not-a-recording.txt").string()}, 2, "not-a-recording.txt"},
      {{"--report", (dir_ / "not-a-recording.txt").string()}, 2, "not-a-recording.txt"},
  };
  for (const auto& c : kCases) {
    // Each case runs twice. With standard output alone, a failure must print nothing. With
    // standard error merged, exactly one line starting "skyroute: " must appear.
    const BatchRun output = run_batch(SKYROUTE_EXECUTABLE, c.args, "");
    const BatchRun merged = run_batch(SKYROUTE_EXECUTABLE, c.args, "", Stderr::kMerged);
    SCOPED_TRACE(merged.command);
    EXPECT_EQ(output.status, c.status);
    EXPECT_EQ(merged.status, c.status);
    // The successful report has no message to check.
    if (c.status == 0) continue;
    EXPECT_EQ(output.output, "") << "the output holds more than the report";
    ASSERT_EQ(merged.lines.size(), 1u) << merged.output;
    EXPECT_EQ(merged.output.rfind("skyroute: ", 0), 0u) << merged.output;
    EXPECT_NE(merged.output.find(c.says), std::string::npos) << merged.output;
  }
  // out.csv never appears, so no export case wrote a file before failing.
  EXPECT_FALSE(fs::exists(out)) << "an export was written from a flight that did not replay";
}

// A path or a file's text quoted in a message shows its control bytes as escapes.
TEST_F(ReportCommand, WhatAPathOrAFileHoldsReachesTheTerminalEscaped) {
  const std::string hostile = "\x1b]0;owned\x07\x1b[2J";
  // The form in which messages must show hostile: each control byte written as a backslash-x
  // escape.
  const std::string shown = "\\x1b]0;owned\\x07\\x1b[2J";
  std::ofstream(dir_ / ("first" + hostile + ".txt")) << hostile << "\n";
  // A recording with a line of escapes after its start: the loader quotes what it cannot read.
  std::ifstream reference(fixture("station_112_8"));
  std::ofstream later(dir_ / "later.txt");
  std::string line;
  // Keeps the recording's first four lines and then adds a line that starts with the control
  // bytes, which the loader cannot read and quotes in its message.
  for (int kept = 0; kept < 4 && std::getline(reference, line); ++kept) later << line << "\n";
  later << hostile << " 5 0\n";
  later.close();
  // A directory whose name holds the same bytes, used as an export target.
  fs::create_directory(dir_ / ("folder" + hostile));
  const std::string recording = fixture("station_112_8").string();
  const struct {
    std::vector<std::string> args;
    int status;
    std::string says;  // besides the escapes
  } kCases[] = {
      {{"--report", (dir_ / ("missing" + hostile)).string()}, 2, "missing" + shown},
      {{"--report", (dir_ / ("first" + hostile + ".txt")).string()}, 2, "first" + shown},
      {{"--report", (dir_ / "later.txt").string()}, 2, "later.txt"},
      {{"--export-csv", (dir_ / ("folder" + hostile)).string(), recording},
       2,
       "folder" + shown + " is a directory"},
      {{"--export-gpx", (dir_ / ("no" + hostile) / "x.gpx").string(), recording},
       1,
       "cannot write"},
  };
  for (const auto& c : kCases) {
    const BatchRun run = run_batch(SKYROUTE_EXECUTABLE, c.args, "", Stderr::kMerged);
    // printable keeps the trace and failure messages themselves from sending raw control bytes to
    // the terminal running the tests.
    SCOPED_TRACE(console::printable(run.command));
    EXPECT_EQ(run.status, c.status);
    ASSERT_EQ(run.lines.size(), 1u) << console::printable(run.output);
    // The program's own output must carry no control byte at all.
    EXPECT_EQ(control_bytes(run.output), "") << console::printable(run.output);
    EXPECT_NE(run.output.find(c.says), std::string::npos) << console::printable(run.output);
  }
}

TEST_F(ReportCommand, ExportsWriteIntoADeviceAndRefuseADirectory) {
  const std::string recording = fixture("station_115_5").string();
  // lstat does not follow links, so the mode and inode are those of the /dev/null entry itself.
  struct stat before {};
  ASSERT_EQ(lstat("/dev/null", &before), 0);
  ASSERT_TRUE(S_ISCHR(before.st_mode));
  for (const char* option : {"--export-csv", "--export-gpx"}) {
    const BatchRun run =
        run_batch(SKYROUTE_EXECUTABLE, {option, "/dev/null", recording}, "", Stderr::kMerged);
    SCOPED_TRACE(run.command);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
    struct stat after {};
    ASSERT_EQ(lstat("/dev/null", &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    // The same inode afterwards: the export wrote into the device, and the path was not replaced
    // by a new file.
    EXPECT_EQ(after.st_ino, before.st_ino) << "/dev/null was replaced";
  }
  fs::create_directory(dir_ / "exports");
  std::ofstream(dir_ / "exports" / "flight.csv") << "an earlier export\n";
  const BatchRun run =
      run_batch(SKYROUTE_EXECUTABLE, {"--export-csv", (dir_ / "exports").string(), recording}, "",
                Stderr::kMerged);
  // A directory as the target is refused with status 2 before anything is written into it.
  EXPECT_EQ(run.status, 2);
  ASSERT_EQ(run.lines.size(), 1u) << run.output;
  EXPECT_NE(run.output.find((dir_ / "exports").string() + " is a directory"), std::string::npos)
      << run.output;
  EXPECT_TRUE(fs::is_directory(dir_ / "exports"));
  EXPECT_EQ(file_text(dir_ / "exports" / "flight.csv"), "an earlier export\n");
  // The directory still holds only the earlier export.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "exports"), fs::directory_iterator()), 1);
}

// The export's own write fails for want of room: a file system of 16 KB, mounted in a mount
// namespace of the test's own, holds an earlier export and no room for the new one.
TEST_F(ReportCommand, AnExportThatRunsOutOfRoomLeavesTheEarlierOne) {
  // unshare -rm makes a user namespace mapped to root together with a new mount namespace. Where
  // that fails, the test is skipped.
  if (std::system("unshare -rm true >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "this machine cannot make a user and mount namespace (unshare -rm)";
  }
  fs::create_directory(dir_ / "disk");
  // $1 the folder, $2 skyroute, $3 the recording. Prints the status, the line said, what
  // the small disk holds, and the earlier export.
  const std::string script =
      "mount -t tmpfs -o size=16k tmpfs \"$1/disk\" || exit 99\n"
      "printf 'an earlier export\\r\\n' > \"$1/disk/flight.csv\"\n"
      "\"$2\" --export-csv \"$1/disk/flight.csv\" \"$3\" 2> \"$1/said\"\n"
      "echo \"status=$?\"\n"
      "cat \"$1/said\"\n"
      "ls -A \"$1/disk\"\n"
      "echo ---\n"
      "cat \"$1/disk/flight.csv\"\n";
  { std::ofstream(dir_ / "full_disk.sh") << script; }
  // Runs the script in its own user and mount namespace. SKYROUTE_EXECUTABLE is a string literal
  // joined at compile time, and 2>&1 brings any error from the script itself into the captured
  // output.
  const std::string command = "unshare -rm sh '" + (dir_ / "full_disk.sh").string() + "' '" +
                              dir_.string() + "' '" SKYROUTE_EXECUTABLE "' '" +
                              fixture("station_115_5").string() + "' 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  // Reads until the pipe reaches end of file.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  const int status = pclose(pipe);
  // pclose returns a wait status. The script itself must exit 0, and a failed mount makes it exit
  // 99 instead.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  // The expected output: status 1, one line naming the file and the no-space error text, the small
  // disk holding only flight.csv (ls -A lists hidden names too), then the earlier export with its
  // CRLF ending intact.
  const std::string expected = "status=1\nskyroute: cannot write " +
                               (dir_ / "disk" / "flight.csv").string() + ": " +
                               std::strerror(ENOSPC) + "\nflight.csv\n---\nan earlier export\r\n";
  EXPECT_TRUE(output == expected) << output.substr(0, 300) << "\n(expected)\n" << expected;
  // Outside the namespace the disk folder is still the empty directory made before, so the tmpfs
  // was visible only inside.
  EXPECT_TRUE(fs::is_empty(dir_ / "disk")) << "the small disk was mounted outside the namespace";
}

}  // namespace

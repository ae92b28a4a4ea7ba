// Help in flight, through the headless driver: F1 and ? show the pages of the present phase
// over the panel, any other key turns the page, Esc, F1 or ? closes it; the flight stands
// still meanwhile and the screen comes back cell for cell.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/testing/headless_process.h"
#include "console/testing/reference_flights.h"
#include "help/help.h"

namespace {

using console::testing::HeadlessProcess;

// A page as the driver's `screen` shows it: every row 80 characters.
std::vector<std::string> padded(const help::HelpPage& page) {
  std::vector<std::string> rows;
  for (const auto& row : page) rows.push_back(row + std::string(80 - row.size(), ' '));
  return rows;
}

// Turns through every page from the first with `opener`, then once more to the first.
void expect_pages(HeadlessProcess& program, const std::vector<help::HelpPage>& pages,
                  const std::string& opener) {
  program.key(opener);
  for (std::size_t p = 0; p <= pages.size(); ++p) {
    EXPECT_EQ(program.screen().rows(), padded(pages[p % pages.size()]))
        << "page " << p % pages.size() + 1 << " after " << opener;
    program.key(p % 2 == 0 ? "x" : "<DOWN>");  // any other key turns the page
  }
}

std::string read_source(const std::string& relative) {
  std::ifstream in(std::string(AIRLINER_SOURCE_DIR) + "/" + relative);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(HelpInFlight, EachPhaseShowsItsPages) {
  {
    HeadlessProcess depart(DEPART_EXECUTABLE);
    depart.run("10");  // past the briefing, on the runway
    expect_pages(depart, help::depart_help(), "<F1>");
  }
  {
    HeadlessProcess skyroute(SKYROUTE_EXECUTABLE);
    skyroute.cycles(2);
    expect_pages(skyroute, help::skyroute_help(false), "?");
  }
  {
    // On final approach: a reference flight up to the approach capture.
    HeadlessProcess flight(DEPART_EXECUTABLE,
                           {"--start", console::testing::reference_start("station_112_8")});
    const std::string plan = read_source("flights/station_112_8.flight");
    const std::string to_capture = plan.substr(0, plan.find("\nrun 38\n")) + "\nrun 38\n";
    std::istringstream lines(to_capture);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line[0] != '#') flight.send(line);
    }
    ASSERT_NE(flight.screen().row(10).find("RADAR ALT"), std::string::npos);
    expect_pages(flight, help::skyroute_help(true), "<F1>");
  }
}

TEST(HelpInFlight, ClosingGivesBackTheScreenWithTheClockWhereItStood) {
  for (const char* closer : {"<ESC>", "<F1>", "?"}) {
    HeadlessProcess skyroute(SKYROUTE_EXECUTABLE, {"--start", "12:00:00"});
    skyroute.cycles(7);
    const std::string before = skyroute.status();
    const auto shown = skyroute.screen_with_attrs();
    skyroute.key("?");
    EXPECT_NE(skyroute.status().find(" help=1"), std::string::npos);
    // An hour of reading, and a key that turns the page: the flight stands still.
    skyroute.run("3600");
    skyroute.key("q");
    skyroute.key(closer);
    const auto after = skyroute.screen_with_attrs();
    EXPECT_EQ(after.rows(), shown.rows()) << closer;
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(after.attrs(row, 1, 80), shown.attrs(row, 1, 80)) << closer << ", row " << row;
    }
    EXPECT_EQ(skyroute.status(), before) << "the clock stood and no cycle ran";
  }
}

TEST(HelpInFlight, AtAPromptTheHelpKeysAreTyped) {
  HeadlessProcess skyroute(SKYROUTE_EXECUTABLE);
  skyroute.cycles(2);
  skyroute.key("V");
  skyroute.cycles(1);
  ASSERT_NE(skyroute.status().find("waiting=1"), std::string::npos);
  skyroute.key("?");
  skyroute.key("<ENTER>");
  skyroute.cycles(1);
  const auto screen = skyroute.screen();
  EXPECT_NE(screen.row(15).find("VOR FREQ ? ?"), std::string::npos) << screen.row(15);
  EXPECT_EQ(skyroute.status().find("help=1"), std::string::npos);
}

TEST(HelpInFlight, EachProgramsHelpOptionFitsIn80Columns) {
  for (const char* program : {DEPART_EXECUTABLE, SKYROUTE_EXECUTABLE}) {
    const auto run = console::testing::run_batch(program, {"--help"}, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_GT(run.lines.size(), 20u);
    for (const auto& line : run.lines) EXPECT_LE(line.size(), 80u) << program << ": " << line;
  }
}

}  // namespace

// The report's figures against the debrief's, on flights flown here and now through the
// headless driver: the reference flights of flights/ as they are (one comes to rest left of
// the centre line, one right of it) and with the keys of their last minutes changed, so that
// one rolls off the far end and one touches down short of the runway. The debrief is read off
// the flown program's own last screen; the report is made from the recording of that flight.
// And the vertical profile read like a chart, from its printed scales alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "console/testing/headless_process.h"
#include "console/testing/reference_flights.h"
#include "console/testing/temporary_folder.h"
#include "report/landing_report.h"
#include "report/trace.h"
#include "text/layout.h"

namespace {

namespace fs = std::filesystem;
using console::testing::run_batch;
using TempFolder = console::testing::TemporaryFolder;

constexpr double kFeetPerNm = 6076.12;

// "1,234" as 1234.
int whole(const std::string& digits) {
  return std::stoi(std::regex_replace(digits, std::regex(","), ""));
}

// `text` with `from` replaced by `to`, which must be there.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << "the flight plan no longer holds: " << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

struct Flown {
  fs::path recording;
  std::vector<std::string> screen;  // the program's last screen, rows 1-25
};

// flights/NAME.flight, edited, flown through `depart --headless` from its start time in
// flights/reference.txt, and recorded in `folder` as RECORDING.
Flown fly(const TempFolder& folder, const std::string& name,
          const std::function<std::string(std::string)>& edit, const std::string& recording) {
  std::ifstream file(std::string(FLIGHTS_DIR) + "/" + name + ".flight");
  std::stringstream plan;
  plan << file.rdbuf();
  const std::string text = plan.str();
  Flown flown;
  flown.recording = folder / recording;
  const auto run = run_batch(DEPART_EXECUTABLE,
                             {"--headless", "--start", console::testing::reference_start(name),
                              "--record", flown.recording.string()},
                             edit(text) + "status\nscreen\n");
  const auto& lines = run.lines;
  // The screen's 25 rows end with a line of one dot.
  const auto end = std::find(lines.rbegin(), lines.rend(), ".");
  EXPECT_NE(end, lines.rend()) << run.output;
  if (end == lines.rend() || lines.rend() - end < 26) return flown;
  const auto first = end.base() - 1 - 25;
  flown.screen.assign(first, first + 25);
  const std::string status = *(first - 1);
  EXPECT_NE(status.find("program=SKYROUTE ended=1"), std::string::npos) << status;
  return flown;
}

report::Flight replayed(const fs::path& path) {
  report::ReplayFailure failure;
  auto flight = report::replay_flight(path, failure);
  if (!flight) ADD_FAILURE() << failure.message;
  return flight.value_or(report::Flight{});
}

// What the debrief says of the landing, as it says it.
struct Debrief {
  std::optional<int> touchdown_ft;  // along: inside the runway, or short of it
  bool short_of_runway = false;
  std::optional<int> touchdown_side_ft;
  std::string side;                                 // "LEFT" or "RIGHT"
  std::optional<int> rest_inside_ft, rest_from_ft;  // "CAME TO REST AT ..."
  bool past_far_end = false, through_side = false;  // "YOU ROLLED ..."
  bool not_inside = false;                          // "YOU FAILED TO TOUCH DOWN INSIDE ..."
};

Debrief read_debrief(const std::vector<std::string>& screen) {
  static const std::regex kAlong(R"(^ *(\d+) FEET (INSIDE THE RUNWAY|SHORT OF RUNWAY) *$)");
  static const std::regex kAcross(R"(^ *(\d+) FEET TO (LEFT|RIGHT) OF RUNWAY CENTERLINE *$)");
  static const std::regex kFrom(R"(^ *(\d+) +FEET FROM RUNWAY CENTERLINE *$)");
  Debrief debrief;
  bool resting = false;
  for (const auto& row : screen) {
    std::smatch match;
    if (row.find("CAME TO REST AT THE FOLLOWING POSITION") != std::string::npos) resting = true;
    if (row.find("YOU ROLLED PAST FAR END OF RUNWAY") != std::string::npos) {
      debrief.past_far_end = true;
    }
    if (row.find("YOU ROLLED THRU RUNWAY SIDE BORDERS") != std::string::npos) {
      debrief.through_side = true;
    }
    if (row.find("YOU FAILED TO TOUCH DOWN INSIDE THE RUNWAY") != std::string::npos) {
      debrief.not_inside = true;
    }
    if (std::regex_search(row, match, kAlong)) {
      (resting ? debrief.rest_inside_ft : debrief.touchdown_ft) = std::stoi(match[1]);
      if (!resting) debrief.short_of_runway = match[2] == "SHORT OF RUNWAY";
    } else if (std::regex_search(row, match, kAcross)) {
      debrief.touchdown_side_ft = std::stoi(match[1]);
      debrief.side = match[2];
    } else if (std::regex_search(row, match, kFrom)) {
      debrief.rest_from_ft = std::stoi(match[1]);
    }
  }
  return debrief;
}

// The report's lines under the runway plan, and where the plan puts the end.
struct ReportFigures {
  std::optional<int> touchdown_ft;
  std::string touchdown_where;  // "inside" or "short of"
  std::optional<int> touchdown_side_ft;
  std::string touchdown_side;  // "left" or "right"
  char end_mark = ' ';         // 'S' came to rest, 'E' left the runway
  std::optional<int> end_ft, end_side_ft;
  std::string end_side;
  bool ended_at_touchdown = false;
  // The plan's row of the end mark from the centre line's: above it (left) negative.
  std::optional<int> end_mark_row;
};

ReportFigures read_report(const std::string& text) {
  static const std::regex kTouchdown(
      R"(^  T  touched down  ([\d,]+) ft (inside|short of) the runway, ([\d,]+) ft )"
      R"((left|right) of the centre line$)");
  static const std::regex kEnd(
      R"(^  ([SE])  (?:came to rest|left the runway)  ([\d,]+) ft )"
      R"((?:inside the runway|past the threshold), ([\d,]+) ft (left|right) of the centre line$)");
  ReportFigures figures;
  const auto lines = text::split_lines(text);
  for (const auto& line : lines) {
    std::smatch match;
    if (std::regex_search(line, match, kTouchdown)) {
      figures.touchdown_ft = whole(match[1]);
      figures.touchdown_where = match[2];
      figures.touchdown_side_ft = whole(match[3]);
      figures.touchdown_side = match[4];
    } else if (std::regex_search(line, match, kEnd)) {
      figures.end_mark = match[1].str()[0];
      figures.end_ft = whole(match[2]);
      figures.end_side_ft = whole(match[3]);
      figures.end_side = match[4];
    } else if (line == "     the flight ended at the touchdown") {
      figures.ended_at_touchdown = true;
    }
  }
  // The plan: its heading, the THR and END line, then a row of cells for every 50 feet or so
  // across, each after a label of nine columns ("  100 L  ", "      0  "), down to the scale.
  const auto heading = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.rfind("RUNWAY PLAN", 0) == 0;
  });
  if (heading == lines.end() || figures.end_mark == ' ') return figures;
  std::optional<int> centre, mark;
  int row = 0;
  for (auto line = heading + 2; line != lines.end() && line->find(" ft") == std::string::npos;
       ++line, ++row) {
    if (line->size() < 9) continue;
    if (line->substr(0, 9) == "      0  ") centre = row;
    if (line->find(figures.end_mark, 9) != std::string::npos) mark = row;
  }
  if (centre && mark) figures.end_mark_row = *mark - *centre;
  return figures;
}

enum class Ending { kRestLeft, kRestRight, kLeftTheRunway, kShortOfTheRunway };

struct LandingCase {
  const char* what;
  const char* flight;
  std::function<std::string(std::string)> edit;
  Ending ending;
};

std::string as_flown(std::string plan) {
  return plan;
}

// No reverse thrust after the touchdown: the aircraft rolls on past the far end.
std::string without_reverse_thrust(std::string plan) {
  return replaced(plan, "run 15\nkey Q\nrun 60\n", "run 135\n");
}

// A degree more nose-down from half a minute before the flare: the flare at about 70 feet,
// far below the glide path, lands short of the threshold.
std::string below_the_glide_path(std::string plan) {
  return replaced(plan, "run 45\nkey 6\n", "run 5\nkey 8\nrun 29\nkey 6\nrun 30\n");
}

// Flights land here, and their logbook rows go to a folder of the test's own.
class RealLandings : public ::testing::Test {
 protected:
  void SetUp() override { setenv("XDG_DATA_HOME", folder_.path().c_str(), 1); }
  void TearDown() override { unsetenv("XDG_DATA_HOME"); }
  const TempFolder folder_{"report-landings"};
};

TEST_F(RealLandings, TheReportSaysWhatTheDebriefSaid) {
  const LandingCase cases[] = {
      {"comes to rest left of the centre line", "station_112_8", as_flown, Ending::kRestLeft},
      {"comes to rest right of the centre line", "station_115_9", as_flown, Ending::kRestRight},
      {"rolls off the far end", "station_115_5", without_reverse_thrust, Ending::kLeftTheRunway},
      {"touches down short of the runway", "station_115_5", below_the_glide_path,
       Ending::kShortOfTheRunway},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.flight) + " " + c.what);
    const Flown flown =
        fly(folder_, c.flight, c.edit, "flight" + std::to_string(++number) + ".txt");
    ASSERT_EQ(flown.screen.size(), 25u);
    std::string screen;
    for (const auto& row : flown.screen) screen += row + "\n";
    const Debrief debrief = read_debrief(flown.screen);
    const report::Flight flight = replayed(flown.recording);
    const std::string text = report::render_landing_report(flight, false);
    const ReportFigures report = read_report(text);

    // The touchdown, along and across, in the debrief's words.
    ASSERT_TRUE(debrief.touchdown_ft && debrief.touchdown_side_ft) << screen;
    ASSERT_TRUE(report.touchdown_ft && report.touchdown_side_ft) << text;
    EXPECT_EQ(*report.touchdown_ft, *debrief.touchdown_ft);
    EXPECT_EQ(report.touchdown_where, debrief.short_of_runway ? "short of" : "inside");
    EXPECT_EQ(*report.touchdown_side_ft, *debrief.touchdown_side_ft);
    EXPECT_EQ(report.touchdown_side, debrief.side == "LEFT" ? "left" : "right");

    switch (c.ending) {
      case Ending::kRestLeft:
      case Ending::kRestRight:
        // The debrief gives the place of rest along and how far from the centre line; on the
        // runway the aircraft rolls straight along it, so the side is the touchdown's.
        ASSERT_TRUE(debrief.rest_inside_ft && debrief.rest_from_ft) << screen;
        ASSERT_EQ(report.end_mark, 'S') << text;
        EXPECT_EQ(*report.end_ft, *debrief.rest_inside_ft);
        EXPECT_EQ(*report.end_side_ft, *debrief.rest_from_ft);
        EXPECT_EQ(report.end_side, c.ending == Ending::kRestLeft ? "left" : "right");
        EXPECT_EQ(debrief.side, c.ending == Ending::kRestLeft ? "LEFT" : "RIGHT") << screen;
        break;
      case Ending::kLeftTheRunway:
        // The debrief says which way off the runway; the report says where.
        ASSERT_TRUE(debrief.past_far_end || debrief.through_side) << screen;
        ASSERT_EQ(report.end_mark, 'E') << text;
        EXPECT_EQ(*report.end_ft > 10'500, debrief.past_far_end) << text;
        EXPECT_EQ(*report.end_side_ft > 100, debrief.through_side) << text;
        EXPECT_EQ(report.end_side, debrief.side == "LEFT" ? "left" : "right");
        break;
      case Ending::kShortOfTheRunway:
        ASSERT_TRUE(debrief.not_inside && debrief.short_of_runway) << screen;
        EXPECT_EQ(report.touchdown_where, "short of");
        EXPECT_EQ(report.end_mark, ' ') << text;
        EXPECT_TRUE(report.ended_at_touchdown) << text;
        break;
    }
    // The plan puts the end on the side its line names, left above the centre line, when it
    // is half a row (25 feet) or more off it.
    if (report.end_mark != ' ' && *report.end_side_ft >= 25) {
      ASSERT_TRUE(report.end_mark_row) << text;
      EXPECT_NE(*report.end_mark_row, 0) << text;
      EXPECT_EQ(*report.end_mark_row < 0, report.end_side == "left") << text;
    }
  }
}

// A line of UTF-8 text as its characters, one string each.
std::vector<std::string> characters(const std::string& line) {
  std::vector<std::string> cells;
  for (const char c : line) {
    if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 && !cells.empty()) {
      cells.back() += c;
    } else {
      cells.emplace_back(1, c);
    }
  }
  return cells;
}

// The braille dots of one character as (dot column 0-1, dot row 0-3); none for another
// character.
std::vector<std::pair<int, int>> braille_dots(const std::string& cell) {
  if (cell.size() != 3 || static_cast<unsigned char>(cell[0]) != 0xE2) return {};
  const unsigned code = ((static_cast<unsigned char>(cell[0]) & 0x0F) << 12) |
                        ((static_cast<unsigned char>(cell[1]) & 0x3F) << 6) |
                        (static_cast<unsigned char>(cell[2]) & 0x3F);
  if (code < 0x2800 || code > 0x28FF) return {};
  const unsigned bits = code - 0x2800;
  static const struct {
    unsigned bit;
    int column, row;
  } kDots[] = {{0x01, 0, 0}, {0x02, 0, 1}, {0x04, 0, 2}, {0x40, 0, 3},
               {0x08, 1, 0}, {0x10, 1, 1}, {0x20, 1, 2}, {0x80, 1, 3}};
  std::vector<std::pair<int, int>> dots;
  for (const auto& dot : kDots) {
    if ((bits & dot.bit) != 0) dots.emplace_back(dot.column, dot.row);
  }
  return dots;
}

// The vertical profile read as a chart, knowing only what it prints: the heights figured on
// its rows and the miles under its ticks. At three whole miles the flown dots must stand at
// the height the program had there.
TEST_F(RealLandings, TheVerticalProfileShowsTheSampledHeights) {
  const Flown flown = fly(folder_, "station_112_8", as_flown, "flight.txt");
  const report::Flight flight = replayed(flown.recording);
  const auto lines = text::split_lines(report::render_landing_report(flight, true));
  const auto heading = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.rfind("VERTICAL PROFILE", 0) == 0;
  });
  ASSERT_NE(heading, lines.end());
  // Ten rows of plot, the x axis, the miles: each line an 8-column label, one column of
  // axis, then the cells.
  constexpr int kLabel = 9;
  std::vector<std::vector<std::string>> rows;
  for (auto line = heading + 1; line != heading + 11; ++line) rows.push_back(characters(*line));
  const std::vector<std::string> axis = characters(*(heading + 11));
  const std::vector<std::string> miles = characters(*(heading + 12));

  // Feet per row from two figured rows; a row's figure is the height at its top edge.
  std::vector<std::pair<int, double>> figured;
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    std::string label;
    for (int i = 0; i < kLabel - 1; ++i) label += rows[row][i];
    if (label.find_first_not_of(' ') != std::string::npos) {
      figured.emplace_back(row, whole(label.substr(label.find_first_not_of(' '))));
    }
  }
  ASSERT_GE(figured.size(), 2u);
  const double feet_per_row = (figured.front().second - figured.back().second) /
                              (figured.back().first - figured.front().first);
  const double top_ft = figured.front().second + figured.front().first * feet_per_row;

  // The column of each whole mile: a tick on the axis with its figure under it.
  std::vector<std::pair<int, int>> ticks;  // (column, miles)
  for (int i = kLabel; i < static_cast<int>(axis.size()); ++i) {
    if (axis[i] == "┬" && i < static_cast<int>(miles.size()) && miles[i] != " ") {
      ticks.emplace_back(i - kLabel, std::stoi(miles[i]));
    }
  }
  ASSERT_GE(ticks.size(), 5u) << *(heading + 11) << "\n" << *(heading + 12);

  // The height the program had at a distance: the last sample of the final approach not
  // short of it.
  const auto height_at = [&](double dist_ft) {
    double height = -1;
    for (const report::Sample& s : flight.samples) {
      if (s.phase == report::Phase::kFinalApproach && s.runway_dist_ft >= dist_ft) {
        height = s.altitude_ft;
      }
    }
    return height;
  };
  int checked = 0;
  for (const int mile : {5, 3, 1}) {
    const auto tick =
        std::find_if(ticks.begin(), ticks.end(), [&](const auto& t) { return t.second == mile; });
    ASSERT_NE(tick, ticks.end()) << mile << " NM";
    const double sampled_ft = height_at(mile * kFeetPerNm);
    ASSERT_GT(sampled_ft, 0) << mile << " NM";
    // The dots of the tick's cell column, nearest to the sampled height.
    double nearest_ft = 1e9;
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
      const auto& cells = rows[row];
      const int at = kLabel + tick->first;
      if (at >= static_cast<int>(cells.size())) continue;
      for (const auto& [column, dot_row] : braille_dots(cells[at])) {
        (void)column;
        const double dot_ft = top_ft - (row + (dot_row + 0.5) / 4) * feet_per_row;
        if (std::fabs(dot_ft - sampled_ft) < std::fabs(nearest_ft - sampled_ft)) {
          nearest_ft = dot_ft;
        }
      }
    }
    SCOPED_TRACE(std::to_string(mile) + " NM");
    ASSERT_LT(nearest_ft, 1e9) << "no flown dot above the tick";
    // Within half a dot (an eighth of a row) of the sampled height, and what the aircraft
    // sinks in the second between two samples.
    EXPECT_NEAR(nearest_ft, sampled_ft, feet_per_row / 8 + 15) << sampled_ft;
    ++checked;
  }
  EXPECT_EQ(checked, 3);
}

}  // namespace

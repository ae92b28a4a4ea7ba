/*
 * Gives each flight program its help pages and an end-of-flight summary. Each starts from the
 * program's own kProgram and gains two callbacks: help builds the pages when asked, for SKYROUTE
 * by the phase of the flight, and summarize reads the final screen and the model state. The ending
 * is found by searching the screen rows for a known heading; fuel used is the start fuel minus
 * what is left.
 */
#include "help/programs.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "console/cp437.h"
#include "depart/depart.h"
#include "depart/state.h"
#include "help/help.h"
#include "skyroute/core/startup.h"
#include "skyroute/core/state.h"
#include "skyroute/skyroute.h"

namespace help {

namespace {

// The first screen row that holds `mark`, without its surrounding blanks; "" when none.
std::string row_with(const console::Console& console, std::string_view mark) {
  for (int row = 1; row <= console::kRows; ++row) {
    std::string text;
    for (int column = 1; column <= console::kColumns; ++column) {
      // Cells are 1-based and each character is narrowed to char, so the marks are compared with
      // the screen's raw character codes.
      text += static_cast<char>(console.screen().cell(row, column).ch);
    }
    if (text.find(mark) == std::string::npos) continue;
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
  }
  return "";
}

void summarize_depart(const console::Console& console, console::FlightSummary& summary) {
  // No break: with both headings on screen the later one, FLIGHT ABORTED, wins; with neither,
  // heading and ending keep whatever the caller set.
  for (const auto& [mark, ending] :
       {std::pair{"TAKEOFF FAILED", "takeoff-failure"}, std::pair{"FLIGHT ABORTED", "abort"}}) {
    if (const std::string heading = row_with(console, mark); !heading.empty()) {
      summary.heading = heading;
      summary.ending = ending;
    }
  }
  summary.fuel_used_lb = double{depart::kStartFuelLb} - depart::state().fuel_lb;
}

void summarize_skyroute(const console::Console& console, console::FlightSummary& summary) {
  // The debrief's heading names the ending.
  for (const auto& [mark, ending] :
       {std::pair{"SUCCESFULLY COMPLETED", "success"}, std::pair{"A MINOR CRASH", "minor-crash"},
        std::pair{"A CRASH HAS", "crash"}, std::pair{"IMPROPER LANDING", "improper"},
        std::pair{"MISSED APPROACH", "go-around"}}) {
    if (const std::string heading = row_with(console, mark); !heading.empty()) {
      summary.heading = heading;
      summary.ending = ending;
      // Here the first match in list order wins.
      break;
    }
  }
  const skyroute::State& s = skyroute::state();
  // The same approach_mode test chooses the final-approach help; only then is the tuned frequency
  // recorded, for example "112.8".
  if (s.approach_mode == 1.0f) {
    char frequency[16];
    std::snprintf(frequency, sizeof frequency, "%.1f", static_cast<double>(s.vor_freq_set_mhz));
    summary.station = frequency;
  }
  if (s.on_ground == 1.0f) {
    // The model counts the touchdown from the threshold with short of it positive.
    summary.past_threshold_ft = -static_cast<double>(s.touchdown_dist_ft);
    summary.off_centreline_ft = s.touchdown_lateral_ft;
    summary.vertical_speed_fpm = s.touchdown_vertical_speed_fpm;
    summary.airspeed_kt = s.touchdown_airspeed_kt;
  }
  summary.fuel_used_lb = double{skyroute::kStartFuelLb} - s.fuel_lb;
}

}  // namespace

console::Program depart_program() {
  console::Program program = depart::kProgram;
  program.help = [] { return depart_help(); };
  program.summarize = summarize_depart;
  return program;
}

console::Program skyroute_program() {
  console::Program program = skyroute::kProgram;
  // The pages follow the phase: the cruise until the approach is captured, then the final
  // approach and landing.
  program.help = [] { return skyroute_help(skyroute::state().approach_mode == 1.0f); };
  program.summarize = summarize_skyroute;
  return program;
}

}  // namespace help

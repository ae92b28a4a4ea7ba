#include "report/landing_report.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "console/page_output.h"
#include "console/printable.h"
#include "report/approach_plots.h"
#include "skyroute/approach/runway.h"
#include "text/numbers.h"

namespace report {

namespace {

std::string format(const char* pattern, auto... values) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, pattern, values...);
  return buffer;
}

// The debrief's heading without its dashes: "YOU HAVE SUCCESFULLY COMPLETED THE FLIGHT".
std::string debrief_heading(const Flight& flight) {
  for (const auto& row : flight.last_screen) {
    const auto first = row.find_first_not_of("- ");
    if (first == std::string::npos) continue;
    return row.substr(first, row.find_last_not_of("- ") - first + 1);
  }
  return "";
}

std::string title(const Flight& flight) {
  std::string text = "LANDING REPORT: the flight recorded " + flight.date + " " + flight.start_time;
  if (flight.station_mhz) text += format(", ILS %.1f", *flight.station_mhz);
  return text;
}

// "11 ft left of the centre line": the debrief's figure (cut to whole feet) and side.
std::string side_of_centre_line(float lateral_ft) {
  return text::grouped_whole(std::fabs(std::trunc(lateral_ft))) + " ft " +
         (lateral_ft >= 0 ? "right" : "left") + " of the centre line";
}

// The figures under the runway plan, as the debrief gives them.
std::vector<std::string> runway_figures(const Landing& landing) {
  const float touchdown_ft = landing.touchdown_dist_ft;  // + short of the threshold
  std::vector<std::string> lines{
      "  T  touched down  " + text::grouped_whole(std::fabs(std::trunc(touchdown_ft))) +
      (touchdown_ft >= 0 ? " ft short of the runway, " : " ft inside the runway, ") +
      side_of_centre_line(landing.touchdown_lateral_ft)};
  if (skyroute::ended_rolling(landing.end_cause)) {
    // From the threshold, which lies before the aim point; the sum in single precision as the
    // debrief makes it.
    const float past_threshold_ft = std::trunc(skyroute::kThresholdDistFt - landing.rest_dist_ft);
    lines.push_back(
        (landing.end_cause == skyroute::Ending::kCameToRest ? "  S  came to rest  "
                                                            : "  E  left the runway  ") +
        text::grouped_whole(past_threshold_ft) +
        (landing.end_cause == skyroute::Ending::kCameToRest ? " ft inside the runway, "
                                                            : " ft past the threshold, ") +
        side_of_centre_line(landing.rest_lateral_ft));
  } else {
    lines.push_back("     the flight ended at the touchdown");
  }
  return lines;
}

std::string offset_text(float lateral_ft) {
  return text::grouped_whole(std::fabs(lateral_ft)) + (lateral_ft >= 0 ? " R" : " L");
}

// Where a table row's figures begin, after the clock and the cycle.
constexpr std::size_t kFiguresColumn = 18;

std::string table_row(const std::string& clock, std::int64_t cycle, float height_ft,
                      float airspeed_kt, float vertical_speed_fpm, float pitch_deg,
                      float lateral_ft, float to_aim_ft) {
  return format("  %8s %7lld %7.1f %9.1f %11.0f %6.1f %8s %8s", clock.c_str(),
                static_cast<long long>(cycle), height_ft, airspeed_kt, vertical_speed_fpm,
                pitch_deg, offset_text(lateral_ft).c_str(), text::grouped_whole(to_aim_ft).c_str());
}

// Every cycle of the final approach below 50 feet, then the touchdown.
std::vector<std::string> last_fifty_feet(const Flight& flight, const Approach& approach) {
  std::vector<std::string> lines{
      "THE LAST 50 FEET: each move below 50 ft, then the touchdown (to aim < 0: past)",
      "     clock   cycle  height  airspeed  vert speed  pitch"
      "   offset   to aim",
      "                        ft        kt      ft/min    deg"
      "       ft       ft"};
  const std::size_t heading_lines = lines.size();
  // The aircraft moves once a second whatever the pace: the cycles between show the same
  // figures, and only the first of them gets a line.
  std::string previous;
  for (const Sample* sample : approach.path) {
    if (sample->altitude_ft >= 50) continue;
    const std::string row =
        table_row(sample->clock, sample->cycle, sample->altitude_ft, sample->airspeed_kt,
                  sample->vertical_speed_fpm, sample->pitch_deg, sample->lateral_offset_ft,
                  sample->runway_dist_ft);
    // The figures are what follows the clock and the cycle.
    const std::string figures = row.substr(kFiguresColumn);
    if (figures == previous) continue;
    previous = figures;
    lines.push_back(row);
  }
  const Sample* contact = nullptr;
  for (const Sample& sample : flight.samples) {
    if (sample.phase == Phase::kRollOut) {
      contact = &sample;
      break;
    }
  }
  if (flight.landing && contact != nullptr) {
    const Landing& landing = *flight.landing;
    lines.push_back("  touchdown:");
    lines.push_back(table_row(contact->clock, contact->cycle, 0, landing.touchdown_airspeed_kt,
                              landing.touchdown_vertical_speed_fpm, landing.touchdown_pitch_deg,
                              landing.touchdown_lateral_ft,
                              landing.touchdown_dist_ft + skyroute::kThresholdDistFt));
  } else if (lines.size() == heading_lines) {
    return {"THE LAST 50 FEET: the aircraft did not come below 50 ft"};
  }
  return lines;
}

// Why a flight has no report, as a message goes on: "the flight recorded ... never reached ...".
std::string no_approach(const Flight& flight) {
  return "the flight recorded " + flight.date + " " + flight.start_time +
         " never reached the final approach: there is no landing to report";
}

}  // namespace

std::string render_landing_report(const Flight& flight, bool utf8) {
  const auto approach = approach_of(flight);
  if (!approach) {
    std::string line = console::printable(no_approach(flight)) + ".\n";
    line[0] = 'T';
    return line;
  }
  std::vector<std::string> lines{title(flight)};
  if (flight.complete) {
    lines.push_back(debrief_heading(flight));
  } else {
    lines.push_back("The recording ends before the flight does: this is the approach so far.");
  }
  const auto section = [&](const std::vector<std::string>& more) {
    if (more.empty()) return;
    lines.emplace_back();
    lines.insert(lines.end(), more.begin(), more.end());
  };
  section(vertical_profile(*approach, utf8));
  section(lateral_profile(*approach, utf8));
  if (flight.landing) {
    section(runway_plan(*approach, utf8));
    for (auto& line : runway_figures(*flight.landing)) lines.push_back(line);
  }
  section(last_fifty_feet(flight, *approach));
  // The title and the heading hold what the file said (its date and time, the screen it
  // ended with): no control byte of theirs reaches the terminal.
  std::string text;
  for (const auto& line : lines) text += console::printable(line) + "\n";
  return text;
}

int print_landing_report(const std::filesystem::path& recording) {
  ReplayFailure failure;
  const auto flight = replay_flight(recording, failure);
  if (!flight) {
    std::fprintf(stderr, "skyroute: %s\n", console::printable(failure.message).c_str());
    return failure.exit_status();
  }
  if (!approach_of(*flight)) {
    std::fprintf(stderr, "skyroute: %s\n", console::printable(no_approach(*flight)).c_str());
    return 1;
  }
  return console::print_page("skyroute", "the landing report",
                             render_landing_report(*flight, console::utf8_locale()));
}

}  // namespace report

// The flights the programs ship: SKYROUTE's practice approaches (--practice) and DEPART's
// demonstration (--demo). Each is a recording, replayed as any other; it lies in the data
// folder beside the programs (installed: share/airliner/ beside bin/; in the build tree the
// build copies it there).

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/options.h"
#include "app/program.h"
#include "console/self_path.h"
#include "skyroute/core/stations.h"

#ifndef AIRLINER_DATA_FROM_BIN
#define AIRLINER_DATA_FROM_BIN "../share/airliner"
#endif

namespace app {

namespace {

// The frequency as the chart lists it ("112.8").
std::string frequency_text(float mhz) {
  char text[16];
  const auto end = std::to_chars(text, text + sizeof text, mhz, std::chars_format::fixed, 1).ptr;
  return std::string(text, end);
}

// The ILS stations' frequencies, lowest first: "112.2, 112.7, ...".
std::string ils_frequencies() {
  std::vector<float> frequencies;
  for (const skyroute::Station& station : skyroute::kStationTable) {
    if (skyroute::has_ils(station)) frequencies.push_back(station.freq_mhz);
  }
  std::sort(frequencies.begin(), frequencies.end());
  std::string list;
  for (float mhz : frequencies) list += (list.empty() ? "" : ", ") + frequency_text(mhz);
  return list;
}

// The ILS station nearest the start, where a practice flight goes when none is named.
const skyroute::Station& nearest_ils_station() {
  const skyroute::Station* nearest = nullptr;
  double nearest_nm2 = 0;
  for (const skyroute::Station& station : skyroute::kStationTable) {
    if (!skyroute::has_ils(station)) continue;
    const double north = (station.lat_deg - skyroute::kStartLatDeg) * 60.0;
    const double west = (station.long_deg - skyroute::kStartLongDeg) * 60.0 *
                        std::cos(skyroute::kStartLatDeg * 3.14159265358979 / 180.0);
    const double nm2 = north * north + west * west;
    if (nearest == nullptr || nm2 < nearest_nm2) {
      nearest = &station;
      nearest_nm2 = nm2;
    }
  }
  return *nearest;
}

// The ILS station that `text` names by its frequency, or null.
const skyroute::Station* ils_station(std::string_view text) {
  double mhz = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), mhz);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return nullptr;
  for (const skyroute::Station& station : skyroute::kStationTable) {
    if (skyroute::has_ils(station) && std::fabs(mhz - station.freq_mhz) < 0.001) return &station;
  }
  return nullptr;
}

const LongOption kPracticeLongOptions[] = {
    {"practice", optional_argument,
     [](Options& options, const std::string&, const char* value) {
       const skyroute::Station* station =
           value == nullptr ? &nearest_ils_station() : ils_station(value);
       if (station == nullptr) {
         return "option '--practice' takes the frequency of a station with an ILS (" +
                ils_frequencies() + "), not '" + std::string(value) + "'";
       }
       options.shipped.practice_station = frequency_text(station->freq_mhz);
       return std::string();
     }},
};

const LongOption kDemoLongOptions[] = {
    {"demo", no_argument,
     [](Options& options, const std::string&, const char*) {
       options.shipped.demo = true;
       return std::string();
     }},
};

// The recording `relative` in the data folder beside the running executable.
std::optional<std::filesystem::path> shipped_file(const std::string& argv0,
                                                  const std::string& relative) {
  const auto directory = console::executable_directory(console::self_path_clues(argv0));
  if (!directory) return std::nullopt;
  return std::filesystem::path(*directory) / AIRLINER_DATA_FROM_BIN / relative;
}

}  // namespace

const OptionGroup kPracticeOptions{
    kPracticeLongOptions,
    "      --practice[=MHZ]   fly an ILS approach from 40 seconds before the gate of\n"
    "                         station MHZ (default: the nearest, 112.8)\n",
    [](const Program& program) { return program.name == "skyroute"; },
};

const OptionGroup kDemoOptions{
    kDemoLongOptions,
    "      --demo             show a recorded flight, takeoff to debrief\n",
    [](const Program& program) { return program.name == "depart"; },
};

std::string resolve_shipped_flight(Options& options, const std::string& argv0) {
  const ShippedFlight& shipped = options.shipped;
  if (shipped.practice_station.empty() && !shipped.demo) return "";
  const std::string option = shipped.demo ? "--demo" : "--practice";
  if (!options.recording.replay_path.empty()) {
    return "options '" + option + "' and '--replay' exclude each other";
  }
  if (!shipped.demo && options.recording.take_at) {
    return "options '--practice' and '--take-at' exclude each other: a practice flight is "
           "taken over where its recording ends";
  }
  // The recordings are named after the flight plans that make them (flights/ in the sources).
  std::string station = shipped.demo ? "112.8" : shipped.practice_station;
  std::replace(station.begin(), station.end(), '.', '_');
  const std::string relative =
      (shipped.demo ? "demo/station_" : "practice/station_") + station + ".recording";
  const auto file = shipped_file(argv0, relative);
  if (!file) return "option '" + option + "': the folder of this program is not known";
  options.recording.replay_path = file->lexically_normal().string();
  // The practice flight is the pilot's from where its recording ends; the demonstration
  // whenever T takes the controls. The logbook says where the flight came from.
  if (!shipped.demo) options.recording.take_at = recorder::TakeAt::at_end();
  options.recording.origin_kind = shipped.demo ? "demo" : "practice";
  return "";
}

}  // namespace app

#pragma once
// A recorded flight as the landing report and the exports see it: the recording replayed
// through the programs themselves, headless and as fast as it goes, with their state read
// after every cycle. There is no second model of the flight: every figure is the program's.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "skyroute/approach/ending.h"

namespace report {

enum class Phase { kBriefing, kTakeoffRoll, kClimbOut, kCruise, kFinalApproach, kRollOut };

// "briefing", "takeoff-roll", "climb-out", "cruise", "final-approach", "roll-out".
std::string_view phase_name(Phase phase);

// The state of one program after one of its cycles.
struct Sample {
  std::string program;     // "depart" or "skyroute"
  std::int64_t cycle = 0;  // the program's cycles completed; 0 is just after its start-up
  std::string clock;       // the program's clock, "HH:MM:SS"
  Phase phase = Phase::kBriefing;
  double lat_deg = 0;           // position in the cruise, degrees north
  double long_deg_w = 0;        // the same, degrees west (the program's own sense)
  float runway_dist_ft = 0;     // final approach and roll-out: to the aim point, + before it
  float lateral_offset_ft = 0;  // the same: off the centreline, + to the right
  float altitude_ft = 0;        // above the runway
  float airspeed_kt = 0;
  float vertical_speed_fpm = 0;  // + climbing
  float heading_deg = 0;
  float pitch_deg = 0;
  int throttle = 0;  // lever position: 1 MAX .. 6 IDLE, 7 REV (DEPART's climb thrust is 4)
  bool flaps_down = false;
  bool wheels_down = false;
  float fuel_lb = 0;
  float vor_freq_mhz = 0;  // SKYROUTE's receiver; 0 when none is tuned
  float vor_radial_deg = 0;
  std::string vor_flag;  // "TO", "FROM", "OUT"; "" in DEPART
  float dme_nm = 0;      // 999.9 when no station is received
  bool marker_lamp = false;
};

// The touchdown and what followed, as SKYROUTE judged them.
struct Landing {
  float touchdown_dist_ft = 0;     // first contact from the threshold, + short of it
  float touchdown_lateral_ft = 0;  // first contact off the centreline, + right
  float touchdown_vertical_speed_fpm = 0;
  float touchdown_airspeed_kt = 0;
  float touchdown_pitch_deg = 0;
  float rest_dist_ft = 0;     // where the flight ended, runway frame (to the aim point)
  float rest_lateral_ft = 0;  // and off the centreline
  skyroute::Ending end_cause = skyroute::Ending::kCameToRest;
};

struct Flight {
  std::string date, start_time;  // when the recording began, on the host's clock
  int pace = 1;
  std::vector<Sample> samples;           // every cycle of every program, in order
  bool complete = true;                  // false: the recording was cut short
  std::vector<std::string> last_screen;  // rows 1-24 of the last screen, without end blanks
  std::optional<float> station_mhz;      // the ILS station of the final approach, when captured
  std::optional<Landing> landing;        // when the aircraft touched down

  // The host's local time less UTC at the start, in minutes, when the recording holds it.
  std::optional<int> utc_offset_min;
};

// Why a recording gave no flight, and the exit status that tells a script so.
struct ReplayFailure {
  enum class Kind {
    kUnreadable,  // the file cannot be read, is not a recording or holds no flight
    kDiverged,    // the flight does not replay as it was recorded
  };
  Kind kind = Kind::kUnreadable;
  std::string message;  // one line, quoting the file as it is (print it through printable)
  // 2 for a file that cannot be used, 1 for a flight that does not replay, as --replay says.
  int exit_status() const { return kind == Kind::kDiverged ? 1 : 2; }
};

// Replays the recording. Nothing, with `failure` set, when the file cannot be read or the
// flight does not replay as it was recorded.
std::optional<Flight> replay_flight(const std::filesystem::path& recording, ReplayFailure& failure);

}  // namespace report

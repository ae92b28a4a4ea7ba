#include <cmath>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include "depart/state.h"
#include "report/export.h"
#include "skyroute/core/state.h"
#include "text/numbers.h"

namespace report {

namespace {

constexpr float kNoStationDme = 999.9f;  // the receiver's DME reading with nothing received

constexpr std::string_view kHeader =
    "clock,program,cycle,phase,latitude_deg,longitude_deg,runway_distance_ft,"
    "centreline_offset_ft,altitude_ft,airspeed_kt,vertical_speed_fpm,heading_deg,pitch_deg,"
    "throttle_pos,throttle_label,flaps,wheels,fuel_lb,vor_mhz,radial_deg,vor_flag,dme_nm";

const char* up_down(bool down) {
  return down ? "DOWN" : "UP";
}

// The row of one sample, without its line end. Every field, numbers included, goes through
// csv_field, so that no field can break the row whatever it holds.
std::string row(const Sample& s) {
  const bool cruise = s.phase == Phase::kCruise;
  const bool runway = s.phase == Phase::kFinalApproach || s.phase == Phase::kRollOut;
  const bool tuned = s.vor_freq_mhz != 0;
  // The DME holds its no-station value as a float; a tolerance keeps a float-to-float
  // comparison from depending on how it was computed.
  const bool received = std::fabs(s.dme_nm - kNoStationDme) > 0.01f;
  const std::string fields[] = {
      s.clock,
      s.program,
      std::to_string(s.cycle),
      std::string(phase_name(s.phase)),
      cruise ? text::fixed(s.lat_deg, 5) : "",
      cruise ? text::fixed(east_longitude(s.long_deg_w), 5) : "",
      runway ? text::fixed(s.runway_dist_ft, 1) : "",
      runway ? text::fixed(s.lateral_offset_ft, 1) : "",
      text::fixed(s.altitude_ft, 1),
      text::fixed(s.airspeed_kt, 1),
      text::fixed(s.vertical_speed_fpm, 1),
      text::fixed(s.heading_deg, 1),
      text::fixed(s.pitch_deg, 1),
      std::to_string(s.throttle),
      std::string(throttle_label(s)),
      up_down(s.flaps_down),
      up_down(s.wheels_down),
      text::fixed(s.fuel_lb, 1),
      tuned ? text::fixed(s.vor_freq_mhz, 2) : "",
      tuned ? text::fixed(s.vor_radial_deg, 1) : "",
      tuned ? s.vor_flag : "",
      tuned && received ? text::fixed(s.dme_nm, 1) : "",
  };
  std::string line = csv_field(fields[0]);
  for (std::size_t i = 1; i < std::size(fields); ++i) line += ',' + csv_field(fields[i]);
  return line;
}

}  // namespace

std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

double east_longitude(double long_deg_w) {
  double east = std::fmod(-long_deg_w, 360.0);
  if (east >= 180) east -= 360;
  if (east < -180) east += 360;
  return east;
}

std::string_view throttle_label(const Sample& s) {
  // DEPART's lever has a climb thrust position and no reverse; SKYROUTE's goes on to reverse.
  const bool depart = s.program == "depart";
  const float position = static_cast<float>(s.throttle);
  if (position == (depart ? depart::kThrottleMax : skyroute::kThrottleMax)) return "MAX";
  if (position == (depart ? depart::kThrottleIdle : skyroute::kThrottleIdle)) return "IDLE";
  if (depart && position == depart::kThrottleClimb) return "CLIMB";
  if (!depart && position == skyroute::kThrottleReverse) return "REV";
  return "";
}

bool write_csv(const Flight& flight, std::FILE* out) {
  bool ok = std::fprintf(out, "%.*s\r\n", static_cast<int>(kHeader.size()), kHeader.data()) >= 0;
  for (const Sample& sample : flight.samples) {
    if (!ok) break;
    const std::string line = row(sample) + "\r\n";
    ok = std::fputs(line.c_str(), out) >= 0;
  }
  ok = std::fflush(out) == 0 && ok;
  return ok && std::ferror(out) == 0;
}

}  // namespace report

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "report/export.h"
#include "skyroute/core/stations.h"
#include "text/numbers.h"

namespace report {

namespace {

constexpr double kMetresPerFoot = 0.3048;

bool digits(std::string_view text, std::size_t from, std::size_t count, int& value) {
  value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// The recording's start as an xsd:dateTime ("YYYY-MM-DDTHH:MM:SS", local time, so without a
// zone), or "" when date and time do not make a real one: a reader that rejects the time
// would reject the whole file.
std::string date_time(std::string_view date, std::string_view time) {
  int year, month, day, hour, minute, second;
  if (date.size() != 10 || date[4] != '-' || date[7] != '-' || time.size() != 8 || time[2] != ':' ||
      time[5] != ':' || !digits(date, 0, 4, year) || !digits(date, 5, 2, month) ||
      !digits(date, 8, 2, day) || !digits(time, 0, 2, hour) || !digits(time, 3, 2, minute) ||
      !digits(time, 6, 2, second)) {
    return "";
  }
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1 ||
      day > kDays[month - 1] + (month == 2 && leap ? 1 : 0) || hour > 23 || minute > 59 ||
      second > 59) {
    return "";
  }
  return std::string(date) + "T" + std::string(time);
}

std::string position(double lat_deg, double long_deg_w) {
  return "lat=\"" + text::fixed(lat_deg, 5) + "\" lon=\"" +
         text::fixed(east_longitude(long_deg_w), 5) + "\"";
}

bool cruising(const Sample& s) {
  return s.program == "skyroute" && s.phase == Phase::kCruise;
}

// The stations tuned in the cruise, in the order they were first tuned. The receiver finds a
// station only at its exact frequency, and so does this.
std::vector<const skyroute::Station*> tuned_stations(const Flight& flight) {
  std::vector<const skyroute::Station*> stations;
  for (const Sample& s : flight.samples) {
    if (!cruising(s) || s.vor_freq_mhz == 0) continue;
    for (const skyroute::Station& station : skyroute::kStationTable) {
      if (station.freq_mhz != s.vor_freq_mhz) continue;
      bool seen = false;
      for (const skyroute::Station* known : stations) seen = seen || known == &station;
      if (!seen) stations.push_back(&station);
    }
  }
  return stations;
}

std::string document(const Flight& flight) {
  std::string gpx =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<gpx version=\"1.1\" creator=\"skyroute\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
      "http://www.topografix.com/GPX/1/1/gpx.xsd\">\n";
  const std::string start = date_time(flight.date, flight.start_time);
  if (!start.empty()) gpx += "  <metadata><time>" + xml_text(start) + "</time></metadata>\n";
  for (const skyroute::Station* station : tuned_stations(flight)) {
    gpx += "  <wpt " + position(station->lat_deg, station->long_deg) + "><name>" +
           xml_text("VOR " + text::fixed(station->freq_mhz, 1)) + "</name></wpt>\n";
  }
  std::string name = "SKYROUTE cruise";
  if (!start.empty()) name += " " + flight.date + " " + flight.start_time;
  gpx += "  <trk>\n    <name>" + xml_text(name) + "</name>\n    <trkseg>\n";
  // A point only where the position as written moves: a cycle often leaves the last digits
  // where they were (and a pause leaves all of them), and a repeated point adds nothing.
  std::string last;
  for (const Sample& s : flight.samples) {
    if (!cruising(s)) continue;
    std::string here = position(s.lat_deg, s.long_deg_w);
    if (here == last) continue;
    gpx += "      <trkpt " + here + "><ele>" + text::fixed(s.altitude_ft * kMetresPerFoot, 1) +
           "</ele></trkpt>\n";
    last = std::move(here);
  }
  gpx += "    </trkseg>\n  </trk>\n</gpx>\n";
  return gpx;
}

}  // namespace

std::string xml_text(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&apos;";
        break;
      case '\t':
      case '\n':
      case '\r':
        escaped += c;
        break;
      default:
        // XML 1.0 has no place for the other control characters, not even as references.
        if (static_cast<unsigned char>(c) >= 0x20) escaped += c;
    }
  }
  return escaped;
}

bool write_gpx(const Flight& flight, std::FILE* out) {
  const std::string gpx = document(flight);
  bool ok = std::fwrite(gpx.data(), 1, gpx.size(), out) == gpx.size();
  ok = std::fflush(out) == 0 && ok;
  return ok && std::ferror(out) == 0;
}

}  // namespace report

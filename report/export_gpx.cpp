#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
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

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, and back.
std::int64_t days_from_civil(std::int64_t year, int month, int day) {
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

void civil_from_days(std::int64_t days, std::int64_t& year, int& month, int& day) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t day_of_era = days - era * 146097;
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t mp = (5 * day_of_year + 2) / 153;
  day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = year_of_era + era * 400 + (month <= 2);
}

// The seconds of the day of a clock text "HH:MM:SS", or nothing.
std::optional<std::int64_t> clock_seconds(std::string_view time) {
  int hour, minute, second;
  if (time.size() != 8 || time[2] != ':' || time[5] != ':' || !digits(time, 0, 2, hour) ||
      !digits(time, 3, 2, minute) || !digits(time, 6, 2, second) || hour > 23 || minute > 59 ||
      second > 59) {
    return std::nullopt;
  }
  return hour * 3600 + minute * 60 + second;
}

// The day of a date "YYYY-MM-DD" counted from 1970-01-01, or nothing when it is no real date.
std::optional<std::int64_t> date_days(std::string_view date) {
  int year, month, day;
  if (date.size() != 10 || date[4] != '-' || date[7] != '-' || !digits(date, 0, 4, year) ||
      !digits(date, 5, 2, month) || !digits(date, 8, 2, day)) {
    return std::nullopt;
  }
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1 ||
      day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) {
    return std::nullopt;
  }
  return days_from_civil(year, month, day);
}

// An instant as an xsd:dateTime in UTC, "YYYY-MM-DDTHH:MM:SSZ".
std::string utc_text(std::int64_t seconds) {
  const std::int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  const std::int64_t of_day = seconds - days * 86400;
  std::int64_t year;
  int month, day;
  civil_from_days(days, year, month, day);
  char text[40];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02dZ", static_cast<long long>(year),
                month, day, static_cast<int>(of_day / 3600), static_cast<int>(of_day / 60 % 60),
                static_cast<int>(of_day % 60));
  return text;
}

// The flight's times on the host's clock and how far that clock was from UTC. The date and
// the clock readings of a recording are local time. A recording that holds the host's offset
// from UTC at its start is read with it; an older one is read with the zone rules of the host
// that exports it (TZ, else the system's zone) for its start date and time, which is right
// when the flight was flown in the zone it is exported in. Either way one offset serves the
// whole flight: its clock was set at the start and runs on from there, whatever happens to
// the zone's daylight saving meanwhile.
struct Timeline {
  std::int64_t start_day = 0;      // the flight's date, in days from 1970-01-01
  std::int64_t start_local_s = 0;  // its start on the host's clock, as seconds since 1970
  std::int64_t utc_offset_s = 0;   // the host's clock less UTC
};

std::optional<Timeline> timeline(const Flight& flight) {
  const auto day = date_days(flight.date);
  const auto time = clock_seconds(flight.start_time);
  if (!day || !time) return std::nullopt;
  Timeline line;
  line.start_day = *day;
  line.start_local_s = *day * 86400 + *time;
  if (flight.utc_offset_min) {
    line.utc_offset_s = std::int64_t{*flight.utc_offset_min} * 60;
    return line;
  }
  std::tm local{};
  int year, month, mday;
  digits(flight.date, 0, 4, year);
  digits(flight.date, 5, 2, month);
  digits(flight.date, 8, 2, mday);
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = mday;
  local.tm_hour = static_cast<int>(*time / 3600);
  local.tm_min = static_cast<int>(*time / 60 % 60);
  local.tm_sec = static_cast<int>(*time % 60);
  local.tm_isdst = -1;  // the zone's rules decide whether daylight saving was in force
  const std::time_t utc = std::mktime(&local);
  if (utc == static_cast<std::time_t>(-1)) return std::nullopt;
  line.utc_offset_s = line.start_local_s - static_cast<std::int64_t>(utc);
  return line;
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
  // Without a real date and start time there are no times: a reader that rejects a time
  // would reject the whole file.
  const std::optional<Timeline> times = timeline(flight);
  if (times) {
    gpx += "  <metadata><time>" + utc_text(times->start_local_s - times->utc_offset_s) +
           "</time></metadata>\n";
  }
  for (const skyroute::Station* station : tuned_stations(flight)) {
    gpx += "  <wpt " + position(station->lat_deg, station->long_deg) + "><name>" +
           xml_text("VOR " + text::fixed(station->freq_mhz, 1)) + "</name></wpt>\n";
  }
  std::string name = "SKYROUTE cruise";
  if (times) name += " " + flight.date + " " + flight.start_time;
  gpx += "  <trk>\n    <name>" + xml_text(name) + "</name>\n    <trkseg>\n";
  // A point only where the position as written moves: a cycle often leaves the last digits
  // where they were (and a pause leaves all of them), and a repeated point adds nothing.
  // Each point's time is the flight's date with the clock of its cycle; the clock only runs
  // forward, so a reading below the one before is the next day.
  std::string last;
  std::int64_t day = times ? times->start_day : 0;
  std::optional<std::int64_t> last_clock;
  for (const Sample& s : flight.samples) {
    if (!cruising(s)) continue;
    std::string here = position(s.lat_deg, s.long_deg_w);
    if (here == last) continue;
    gpx += "      <trkpt " + here + "><ele>" + text::fixed(s.altitude_ft * kMetresPerFoot, 1) +
           "</ele>";
    const std::optional<std::int64_t> clock = clock_seconds(s.clock);
    if (times && clock) {
      if (last_clock && *clock < *last_clock) ++day;
      last_clock = clock;
      gpx += "<time>" + utc_text(day * 86400 + *clock - times->utc_offset_s) + "</time>";
    }
    gpx += "</trkpt>\n";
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

bool has_track(const Flight& flight) {
  for (const Sample& s : flight.samples) {
    if (cruising(s)) return true;
  }
  return false;
}

bool write_gpx(const Flight& flight, std::FILE* out) {
  const std::string gpx = document(flight);
  bool ok = std::fwrite(gpx.data(), 1, gpx.size(), out) == gpx.size();
  ok = std::fflush(out) == 0 && ok;
  return ok && std::ferror(out) == 0;
}

}  // namespace report

// The logbook's two printed tables. Both fit 80 columns; figures are cut to whole numbers the
// way the debrief shows them, and texts read from the file are cut to their column and stripped
// of control characters, so an edited logbook cannot move the cursor or break the layout. The one
// exception is a flight's number: it is how a user names the flight to other options, so a
// number too long for its column widens the column instead of being hidden.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "logbook/database.h"
#include "logbook/logbook.h"
#include "logbook/schema.h"
#include "skyroute/approach/runway.h"

namespace logbook {
namespace {

using detail::failure;

// The touchdown aim point lies this far past the runway threshold, on the centreline.
constexpr double kAimPointPastThresholdFt = skyroute::kThresholdDistFt;

struct Touchdown {
  std::optional<double> past_threshold_ft;   // ft beyond the threshold, < 0 short of it
  std::optional<double> off_centreline_ft;   // ft from the centreline, > 0 right of it
  std::optional<double> vertical_speed_fpm;  // ft/min, < 0 descending
  std::optional<double> airspeed_kt;         // kt
};

struct FlightRow {
  std::int64_t id = 0;     // the flight's row id: its number, which never changes
  std::string date;        // "YYYY-MM-DD"
  std::string start_time;  // "HH:MM:SS"
  std::string ending;      // ending code
  std::string station;     // frequency text, "" when none
  Touchdown touchdown;
  double flight_time_s = 0.0;  // s
  std::string origin;          // "" flown whole, else where it came from (logbook version 3)
};

struct BestRow {
  std::string station;     // frequency text
  std::string date;        // "YYYY-MM-DD"
  std::string start_time;  // "HH:MM:SS"
  Touchdown touchdown;
  std::int64_t landings = 0;  // successful landings logged at the station
};

// The text cut to width, with anything but printable ASCII shown as '?'.
std::string cell(std::string_view text, std::size_t width) {
  std::string shown(text.substr(0, width));
  for (char& c : shown) {
    if (c < 0x20 || c > 0x7e) c = '?';
  }
  return shown.empty() ? "-" : shown;
}

// A number too wide for its column shows as #s rather than pushing the columns apart.
std::string fit(std::string text, std::size_t width) {
  return text.size() <= width ? text : std::string(width, '#');
}

std::string whole(const std::optional<double>& value, std::size_t width) {
  if (!value) return "-";
  if (std::fabs(*value) >= 1e9) return std::string(width, '#');
  return fit(std::to_string(static_cast<long long>(std::trunc(*value))), width);
}

// Distance off the centreline with its side: "12L", "0", "120R".
std::string sideways(const std::optional<double>& value_ft, std::size_t width) {
  if (!value_ft) return "-";
  std::string distance = whole(std::fabs(*value_ft), width);
  if (distance == "0" || distance.front() == '#') return distance;
  return fit(distance + (*value_ft < 0 ? "L" : "R"), width);
}

std::string duration(double seconds, std::size_t width) {
  if (!std::isfinite(seconds) || seconds < 0 || seconds >= 1e7) return std::string(width, '#');
  const auto total = static_cast<long long>(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  return fit(text, width);
}

// One line of a table, without the blanks that empty last columns would leave.
#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void print_columns(std::FILE* out, const char* format, ...) {
  char line[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  std::string text(line);
  text.erase(text.find_last_not_of(' ') + 1);
  std::fprintf(out, "%s\n", text.c_str());
}

std::optional<double> optional_column(sqlite3_stmt* statement, int column) {
  if (sqlite3_column_type(statement, column) == SQLITE_NULL) return std::nullopt;
  return sqlite3_column_double(statement, column);
}

Touchdown touchdown_columns(sqlite3_stmt* statement, int first) {
  return {optional_column(statement, first), optional_column(statement, first + 1),
          optional_column(statement, first + 2), optional_column(statement, first + 3)};
}

Result finish_output(std::FILE* out) {
  if (std::fflush(out) != 0 || std::ferror(out)) {
    return {std::string("logbook: cannot write the table (") + std::strerror(errno) + ")"};
  }
  return {};
}

void print_nothing_logged(const std::filesystem::path& db_path, std::FILE* out) {
  std::string shown = db_path.string();
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  std::fprintf(out, "No flights logged yet (%s).\n", shown.c_str());
}

// A logbook before version 3 is read as it is: all its flights were flown whole.
constexpr std::string_view kFlightsQuery = R"sql(
SELECT id, date, start_time, ending, station, touchdown_past_threshold_ft,
       touchdown_off_centreline_ft, touchdown_vertical_speed_fpm, touchdown_airspeed_kt,
       flight_time_s, origin
FROM flights ORDER BY id DESC LIMIT ?1
)sql";
constexpr std::string_view kVersion2FlightsQuery = R"sql(
SELECT id, date, start_time, ending, station, touchdown_past_threshold_ft,
       touchdown_off_centreline_ft, touchdown_vertical_speed_fpm, touchdown_airspeed_kt,
       flight_time_s, ''
FROM flights ORDER BY id DESC LIMIT ?1
)sql";

// The mark of a flight that was not flown whole, in its ENDING cell: P a practice approach,
// T taken over from a replay, D a demonstration taken over.
char origin_mark(std::string_view origin) {
  if (origin.empty()) return 0;
  if (origin == "practice") return 'P';
  if (origin == "demo") return 'D';
  return 'T';
}

// The ending's cell: the word, and the mark in the cell's last column when there is one.
std::string ending_cell(const FlightRow& row, std::size_t width) {
  const char mark = origin_mark(row.origin);
  if (mark == 0) return cell(row.ending, width);
  std::string shown = cell(row.ending, width - 2);
  shown.resize(width - 1, ' ');
  return shown + mark;
}

// Column layouts as literal formats, so the compiler checks every call. A line is 79 wide while
// the flight numbers fit kNumberWidth; the number column is as wide as the widest number shown,
// so the columns stay aligned when it grows.
#define FLIGHT_COLUMNS "%*s %-10s %-8s %-15s %-5s %6s %6s %5s %4s %7s"
constexpr std::size_t kNumberWidth = 4;

Result print_flights(const std::filesystem::path& db_path, sqlite3* db, int version,
                     std::optional<int> last_n, std::FILE* out) {
  std::int64_t total = 0;
  int rc = detail::query_integer(db, "SELECT count(*) FROM flights", total);
  if (rc != SQLITE_OK) return {failure(db_path, db, rc)};
  detail::StatementHandle statement;
  rc = detail::prepare(db, version < 3 ? kVersion2FlightsQuery : kFlightsQuery, statement);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(statement.get(), 1, last_n.value_or(-1));
  if (rc != SQLITE_OK) return {failure(db_path, db, rc)};
  std::vector<FlightRow> rows;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    sqlite3_stmt* s = statement.get();
    rows.push_back({sqlite3_column_int64(s, 0), detail::column_text(s, 1),
                    detail::column_text(s, 2), detail::column_text(s, 3), detail::column_text(s, 4),
                    touchdown_columns(s, 5), sqlite3_column_double(s, 9),
                    detail::column_text(s, 10)});
  }
  if (rc != SQLITE_DONE) return {failure(db_path, db, rc)};
  if (rows.empty()) {
    print_nothing_logged(db_path, out);
    return {};
  }
  if (static_cast<std::int64_t>(rows.size()) < total) {
    std::fprintf(out, "Logbook: the last %zu of %lld flights, newest first.\n", rows.size(),
                 static_cast<long long>(total));
  } else {
    std::fprintf(out, "Logbook: %zu flight%s, newest first.\n", rows.size(),
                 rows.size() == 1 ? "" : "s");
  }
  std::fprintf(out,
               "Touchdown: PAST the threshold (below 0 is short of it), OFF CL left or right.\n");
  if (std::any_of(rows.begin(), rows.end(),
                  [](const FlightRow& row) { return !row.origin.empty(); })) {
    std::fprintf(out,
                 "Not flown whole, marked after the ending: P practice approach, T taken\n"
                 "over from a replay, D demonstration taken over.\n");
  }
  std::size_t number_width = kNumberWidth;
  for (const FlightRow& row : rows) {
    number_width = std::max(number_width, std::to_string(row.id).size());
  }
  const int nw = static_cast<int>(number_width);
  print_columns(out, FLIGHT_COLUMNS, nw, "NO", "DATE", "START", "ENDING", "ILS", "PAST", "OFF CL",
                "V/S", "IAS", "FLIGHT");
  print_columns(out, FLIGHT_COLUMNS, nw, "", "", "", "", "", "ft", "ft", "fpm", "kt", "h:mm:ss");
  for (const FlightRow& row : rows) {
    const Touchdown& t = row.touchdown;
    print_columns(out, FLIGHT_COLUMNS, nw, std::to_string(row.id).c_str(),
                  cell(row.date, 10).c_str(), cell(row.start_time, 8).c_str(),
                  ending_cell(row, 15).c_str(), cell(row.station, 5).c_str(),
                  whole(t.past_threshold_ft, 6).c_str(), sideways(t.off_centreline_ft, 6).c_str(),
                  whole(t.vertical_speed_fpm, 5).c_str(), whole(t.airspeed_kt, 4).c_str(),
                  duration(row.flight_time_s, 7).c_str());
  }
  return {};
}

// The best landing at a station is the successful touchdown nearest the aim point; equal
// distances go to the lesser sink rate (a missing one counts last), then to the earlier flight.
constexpr std::string_view kBestQuery = R"sql(
SELECT station, date, start_time, touchdown_past_threshold_ft, touchdown_off_centreline_ft,
       touchdown_vertical_speed_fpm, touchdown_airspeed_kt, landings
FROM (
  SELECT *,
         row_number() OVER (
           PARTITION BY station
           ORDER BY (touchdown_past_threshold_ft - ?2) * (touchdown_past_threshold_ft - ?2)
                      + touchdown_off_centreline_ft * touchdown_off_centreline_ft,
                    abs(touchdown_vertical_speed_fpm) NULLS LAST, id) AS place,
         count(*) OVER (PARTITION BY station) AS landings
  FROM flights
  WHERE ending = ?1 AND station <> '' AND touchdown_past_threshold_ft IS NOT NULL
    AND touchdown_off_centreline_ft IS NOT NULL AND %WHOLE%)
WHERE place = 1
ORDER BY CAST(station AS REAL), station
)sql";

// Only flights flown whole compete: a practice approach or a flight taken over from a replay
// began where someone else (or the recording) had brought it. Before version 3 every flight was.
std::string best_query(int version) {
  std::string query(kBestQuery);
  query.replace(query.find("%WHOLE%"), 7, version < 3 ? "1" : "origin = ''");
  return query;
}

// The successful landings left out of the best for not being flown whole.
constexpr std::string_view kLandingsNotWholeQuery =
    "SELECT count(*) FROM flights WHERE ending = ?1 AND station <> '' AND origin <> ''";

// 73 wide.
#define BEST_COLUMNS "%-5s %-10s %-8s %8s %7s %6s %5s %8s %8s"

Result print_best_rows(const std::filesystem::path& db_path, sqlite3* db, int version,
                       std::FILE* out) {
  std::int64_t not_whole = 0;
  if (version >= 3) {
    detail::StatementHandle count;
    int rc = detail::prepare(db, kLandingsNotWholeQuery, count);
    if (rc == SQLITE_OK) rc = detail::bind_text(count.get(), 1, kSuccessEnding);
    if (rc == SQLITE_OK) rc = sqlite3_step(count.get());
    if (rc != SQLITE_ROW) return {failure(db_path, db, rc)};
    not_whole = sqlite3_column_int64(count.get(), 0);
  }
  const auto print_not_whole = [&] {
    if (not_whole == 0) return;
    std::fprintf(out,
                 "Not counted: %lld landing%s not flown whole (practice or taken over, marked\n"
                 "in --logbook).\n",
                 static_cast<long long>(not_whole), not_whole == 1 ? "" : "s");
  };
  detail::StatementHandle statement;
  int rc = detail::prepare(db, best_query(version), statement);
  if (rc == SQLITE_OK) rc = detail::bind_text(statement.get(), 1, kSuccessEnding);
  if (rc == SQLITE_OK) rc = sqlite3_bind_double(statement.get(), 2, kAimPointPastThresholdFt);
  if (rc != SQLITE_OK) return {failure(db_path, db, rc)};
  std::vector<BestRow> rows;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    sqlite3_stmt* s = statement.get();
    rows.push_back({detail::column_text(s, 0), detail::column_text(s, 1), detail::column_text(s, 2),
                    touchdown_columns(s, 3), sqlite3_column_int64(s, 7)});
  }
  if (rc != SQLITE_DONE) return {failure(db_path, db, rc)};
  if (rows.empty()) {
    std::fprintf(out, "No successful landing logged yet.\n");
    print_not_whole();
    return {};
  }
  std::fprintf(out, "Best landing at each ILS station: of the successful landings there, the\n");
  std::fprintf(out, "touchdown nearest the aim point (%.0f ft past the threshold, on the\n",
               kAimPointPastThresholdFt);
  std::fprintf(out, "centreline); equal distances go to the lesser sink rate, then the earlier.\n");
  print_columns(out, BEST_COLUMNS, "ILS", "DATE", "START", "PAST THR", "OFF CL", "V/S", "SPEED",
                "FROM AIM", "LANDINGS");
  print_columns(out, BEST_COLUMNS, "", "", "", "ft", "ft", "fpm", "kt", "ft", "");
  for (const BestRow& row : rows) {
    const Touchdown& t = row.touchdown;
    const double miss_ft =
        std::hypot(*t.past_threshold_ft - kAimPointPastThresholdFt, *t.off_centreline_ft);
    print_columns(out, BEST_COLUMNS, cell(row.station, 5).c_str(), cell(row.date, 10).c_str(),
                  cell(row.start_time, 8).c_str(), whole(t.past_threshold_ft, 8).c_str(),
                  sideways(t.off_centreline_ft, 7).c_str(), whole(t.vertical_speed_fpm, 6).c_str(),
                  whole(t.airspeed_kt, 5).c_str(), whole(miss_ft, 8).c_str(),
                  whole(static_cast<double>(row.landings), 8).c_str());
  }
  print_not_whole();
  return {};
}

}  // namespace

Result print_logbook(const std::filesystem::path& db_path, std::optional<int> last_n,
                     std::FILE* out) noexcept {
  try {
    if (last_n && *last_n < 1) {
      return {"logbook: the number of flights to show must be 1 or more, not " +
              std::to_string(*last_n)};
    }
    detail::DatabaseHandle db;
    bool nothing_logged = false;
    int version = 0;
    Result result = detail::open_for_reading(db_path, db, nothing_logged, &version);
    if (result.ok() && nothing_logged) print_nothing_logged(db_path, out);
    if (result.ok() && !nothing_logged) {
      result = print_flights(db_path, db.get(), version, last_n, out);
    }
    if (!result.ok()) return result;
    return finish_output(out);
  } catch (...) {
    return {"logbook: out of memory"};
  }
}

Result print_best(const std::filesystem::path& db_path, std::FILE* out) noexcept {
  try {
    detail::DatabaseHandle db;
    bool nothing_logged = false;
    int version = 0;
    Result result = detail::open_for_reading(db_path, db, nothing_logged, &version);
    if (result.ok() && nothing_logged) print_nothing_logged(db_path, out);
    if (result.ok() && !nothing_logged) result = print_best_rows(db_path, db.get(), version, out);
    if (!result.ok()) return result;
    return finish_output(out);
  } catch (...) {
    return {"logbook: out of memory"};
  }
}

}  // namespace logbook

#include "logbook/logbook.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "logbook/database.h"
#include "logbook/schema.h"

namespace logbook {
namespace {

using detail::failure;

// Creates each missing folder on the way to dir, readable by the user alone. Folders that exist
// keep their modes.
Result make_folders(const std::filesystem::path& db_path, const std::filesystem::path& dir) {
  std::filesystem::path prefix;
  for (const std::filesystem::path& part : dir) {
    prefix /= part;
    if (::mkdir(prefix.c_str(), 0700) == 0) continue;
    const int error = errno;
    struct stat status {};
    if (error == EEXIST && ::stat(prefix.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      continue;
    }
    return {failure(db_path, "cannot create the folder " + prefix.string() + " (" +
                                 std::strerror(error == EEXIST ? ENOTDIR : error) + ")")};
  }
  return {};
}

bool digits_in_range(std::string_view text, std::size_t at, int low, int high) {
  if (text[at] < '0' || text[at] > '9' || text[at + 1] < '0' || text[at + 1] > '9') return false;
  const int value = (text[at] - '0') * 10 + (text[at + 1] - '0');
  return value >= low && value <= high;
}

bool is_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  return digits_in_range(text, 0, 0, 99) && digits_in_range(text, 2, 0, 99) &&
         digits_in_range(text, 5, 1, 12) && digits_in_range(text, 8, 1, 31);
}

bool is_time_of_day(std::string_view text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
  return digits_in_range(text, 0, 0, 23) && digits_in_range(text, 3, 0, 59) &&
         digits_in_range(text, 6, 0, 59);
}

bool is_digest(std::string_view text) {
  if (text.size() != 16) return false;
  for (char c : text) {
    if ((c < '0' || c > '9') && (c < 'a' || c > 'f')) return false;
  }
  return true;
}

// An entry the table could not show sensibly is refused whole rather than stored half right.
std::string invalid_field(const FlightEntry& entry) {
  if (!is_date(entry.date)) return "the date \"" + entry.date + "\" is not YYYY-MM-DD";
  if (!is_time_of_day(entry.start_time)) {
    return "the start time \"" + entry.start_time + "\" is not HH:MM:SS";
  }
  if (entry.programs != "DEPART" && entry.programs != "SKYROUTE" &&
      entry.programs != "DEPART+SKYROUTE") {
    return "the programs flown \"" + entry.programs + "\" are not DEPART, SKYROUTE or both";
  }
  const auto words = ending_words();
  if (std::find(words.begin(), words.end(), entry.ending) == words.end()) {
    std::string known;
    for (std::string_view word : words) known += (known.empty() ? "" : ", ") + std::string(word);
    return "the ending code \"" + entry.ending + "\" is none of " + known;
  }
  const std::pair<const char*, std::optional<double>> numbers[] = {
      {"touchdown_past_threshold_ft", entry.touchdown_past_threshold_ft},
      {"touchdown_off_centreline_ft", entry.touchdown_off_centreline_ft},
      {"touchdown_vertical_speed_fpm", entry.touchdown_vertical_speed_fpm},
      {"touchdown_airspeed_kt", entry.touchdown_airspeed_kt},
      {"flight_time_s", entry.flight_time_s},
      {"fuel_used_lb", entry.fuel_used_lb},
  };
  for (const auto& [name, value] : numbers) {
    if (value && !std::isfinite(*value)) return std::string(name) + " is not a finite number";
  }
  if (!entry.recording_digest.empty() && !is_digest(entry.recording_digest)) {
    return "the recording digest \"" + entry.recording_digest + "\" is not 16 hexadecimal digits";
  }
  if (std::find(std::begin(kOrigins), std::end(kOrigins), entry.origin) == std::end(kOrigins)) {
    return "the origin \"" + entry.origin + "\" is none of \"\", practice, taken over, demo";
  }
  if (!entry.origin_recording.empty() && !is_digest(entry.origin_recording)) {
    return "the origin recording \"" + entry.origin_recording + "\" is not 16 hexadecimal digits";
  }
  if (entry.origin_cycle && *entry.origin_cycle < 0) return "the origin cycle is negative";
  return {};
}

int bind_optional(sqlite3_stmt* statement, int index, const std::optional<double>& value) {
  return value ? sqlite3_bind_double(statement, index, *value)
               : sqlite3_bind_null(statement, index);
}

constexpr std::string_view kInsert = R"sql(
INSERT INTO flights (date, start_time, programs, ending, ending_heading, station,
                     touchdown_past_threshold_ft, touchdown_off_centreline_ft,
                     touchdown_vertical_speed_fpm, touchdown_airspeed_kt,
                     flight_time_s, fuel_used_lb, recording, recording_digest,
                     origin, origin_recording, origin_cycle)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)
)sql";

int insert(sqlite3* db, const FlightEntry& entry) {
  detail::StatementHandle statement;
  int rc = detail::prepare(db, kInsert, statement);
  if (rc != SQLITE_OK) return rc;
  sqlite3_stmt* s = statement.get();
  const int binds[] = {
      detail::bind_text(s, 1, entry.date),
      detail::bind_text(s, 2, entry.start_time),
      detail::bind_text(s, 3, entry.programs),
      detail::bind_text(s, 4, entry.ending),
      detail::bind_text(s, 5, entry.ending_heading),
      detail::bind_text(s, 6, entry.station),
      bind_optional(s, 7, entry.touchdown_past_threshold_ft),
      bind_optional(s, 8, entry.touchdown_off_centreline_ft),
      bind_optional(s, 9, entry.touchdown_vertical_speed_fpm),
      bind_optional(s, 10, entry.touchdown_airspeed_kt),
      sqlite3_bind_double(s, 11, entry.flight_time_s),
      sqlite3_bind_double(s, 12, entry.fuel_used_lb),
      detail::bind_text(s, 13, entry.recording),
      detail::bind_text(s, 14, entry.recording_digest),
      detail::bind_text(s, 15, entry.origin),
      detail::bind_text(s, 16, entry.origin_recording),
      entry.origin_cycle ? sqlite3_bind_int64(s, 17, *entry.origin_cycle)
                         : sqlite3_bind_null(s, 17),
  };
  for (int bind_rc : binds) {
    if (bind_rc != SQLITE_OK) return bind_rc;
  }
  rc = sqlite3_step(s);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

Result add_flight_unguarded(const std::filesystem::path& db_path, const FlightEntry& entry,
                            std::int64_t* id) {
  if (std::string invalid = invalid_field(entry); !invalid.empty()) {
    return {failure(db_path, "flight not logged: " + invalid)};
  }
  if (db_path.has_parent_path()) {
    if (Result made = make_folders(db_path, db_path.parent_path()); !made.ok()) return made;
  }
  // SQLite falls back to opening read-only when it cannot create the file, and then reports
  // the fallback's error; the folder's own is the one that explains it.
  std::error_code missing;
  if (!std::filesystem::exists(db_path, missing) && !missing) {
    const std::filesystem::path dir = db_path.has_parent_path() ? db_path.parent_path() : ".";
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
      return {failure(
          db_path, std::string("cannot create the database file (") + std::strerror(errno) + ")")};
    }
  }
  std::string error;
  detail::DatabaseHandle db = detail::open_database(db_path, true, error);
  if (!db) return {error};
  // The journal stays a rollback journal (SQLite's default) with synchronous FULL. A commit is
  // complete once the journal is deleted; a process killed before that leaves a hot journal
  // that the next writer plays back, so the file always holds exactly the committed flights.
  // Write-ahead logging would keep that too, but its -wal and -shm files appear even when the
  // logbook is only read, and it needs shared memory that network home folders lack; one row
  // per flight gains nothing from its concurrency.
  Result upgraded = detail::begin_and_upgrade(db.get(), db_path, detail::logbook_migrations());
  if (!upgraded.ok()) return upgraded;
  int rc = insert(db.get(), entry);
  const std::int64_t row_id = sqlite3_last_insert_rowid(db.get());
  if (rc == SQLITE_OK) rc = detail::execute(db.get(), "COMMIT");
  if (rc != SQLITE_OK) {
    Result result{failure(db_path, db.get(), rc)};
    detail::execute(db.get(), "ROLLBACK");
    return result;
  }
  if (id != nullptr) *id = row_id;
  return {};
}

}  // namespace

std::span<const std::string_view> ending_words() noexcept {
  // Each word once, first seen in the enumeration's order; kTrimAbort is its last ending.
  static const std::vector<std::string_view> words = [] {
    std::vector<std::string_view> found;
    for (int e = 0; e <= static_cast<int>(skyroute::Ending::kTrimAbort); ++e) {
      const std::string_view word = skyroute::logbook_word(static_cast<skyroute::Ending>(e));
      if (std::find(found.begin(), found.end(), word) == found.end()) found.push_back(word);
    }
    return found;
  }();
  return words;
}

PathResult default_logbook_path() noexcept {
  try {
    // A relative XDG_DATA_HOME is invalid and ignored, as the XDG base directory rules say.
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (data_home != nullptr && data_home[0] == '/') {
      return {std::filesystem::path(data_home) / "airliner" / "logbook.sqlite", {}};
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
      return {{}, "logbook: neither XDG_DATA_HOME nor HOME names an absolute folder"};
    }
    return {std::filesystem::path(home) / ".local" / "share" / "airliner" / "logbook.sqlite", {}};
  } catch (...) {
    return {{}, "logbook: out of memory"};
  }
}

Result add_flight(const std::filesystem::path& db_path, const FlightEntry& entry,
                  std::int64_t* id) noexcept {
  try {
    return add_flight_unguarded(db_path, entry, id);
  } catch (...) {
    return {"logbook: out of memory; flight not logged"};
  }
}

}  // namespace logbook

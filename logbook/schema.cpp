#include "logbook/schema.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "logbook/database.h"

namespace logbook::detail {
namespace {

// Version 1: one row per flight; id grows with every flight logged, so the largest is the newest.
// Texts are stored as given; an absent touchdown figure is NULL.
constexpr const char* kVersion1 = R"sql(
CREATE TABLE flights (
  id INTEGER PRIMARY KEY,
  date TEXT NOT NULL,
  start_time TEXT NOT NULL,
  programs TEXT NOT NULL,
  ending TEXT NOT NULL,
  ending_heading TEXT NOT NULL,
  station TEXT NOT NULL,
  touchdown_past_threshold_ft REAL,
  touchdown_off_centreline_ft REAL,
  touchdown_vertical_speed_fpm REAL,
  touchdown_airspeed_kt REAL,
  flight_time_s REAL NOT NULL,
  fuel_used_lb REAL NOT NULL,
  recording TEXT NOT NULL
);
CREATE INDEX flights_by_station ON flights (station, ending);
PRAGMA application_id = 1095520071;
PRAGMA user_version = 1;
)sql";

// Version 2: the digest of the recording's last screen, so that a report of the flight can
// tell its recording from another file put under the same name. Flights logged before have ''.
constexpr const char* kVersion2 = R"sql(
ALTER TABLE flights ADD COLUMN recording_digest TEXT NOT NULL DEFAULT '';
PRAGMA user_version = 2;
)sql";

// Version 3: `ending` may hold only the words of the endings (a CHECK names them, written
// from skyroute/approach/ending.h when the step runs), and where a flight came from: flown
// from a start of its own (''), a practice approach, taken over from a replay of the recording
// whose digest origin_recording holds at its cycle origin_cycle, or a demonstration. SQLite
// adds a CHECK only to a new table, so the table is built anew and every row copied with its
// id, which is the flight's number in the table the program prints. A row whose ending is not
// one of the words stops the step before anything is written (see Migration::blocked_by).
// A new ending word needs a version of its own: a logbook keeps the CHECK it was built with.
constexpr const char* kVersion3Head = R"sql(
CREATE TABLE flights_version3 (
  id INTEGER PRIMARY KEY,
  date TEXT NOT NULL,
  start_time TEXT NOT NULL,
  programs TEXT NOT NULL,
  ending TEXT NOT NULL CONSTRAINT ending_is_known CHECK (ending IN ()sql";
constexpr const char* kVersion3Tail = R"sql()),
  ending_heading TEXT NOT NULL,
  station TEXT NOT NULL,
  touchdown_past_threshold_ft REAL,
  touchdown_off_centreline_ft REAL,
  touchdown_vertical_speed_fpm REAL,
  touchdown_airspeed_kt REAL,
  flight_time_s REAL NOT NULL,
  fuel_used_lb REAL NOT NULL,
  recording TEXT NOT NULL,
  recording_digest TEXT NOT NULL DEFAULT '',
  origin TEXT NOT NULL DEFAULT ''
    CHECK (origin IN ('', 'practice', 'taken over', 'demo')),
  origin_recording TEXT NOT NULL DEFAULT '',
  origin_cycle INTEGER
);
INSERT INTO flights_version3 (id, date, start_time, programs, ending, ending_heading, station,
                              touchdown_past_threshold_ft, touchdown_off_centreline_ft,
                              touchdown_vertical_speed_fpm, touchdown_airspeed_kt,
                              flight_time_s, fuel_used_lb, recording, recording_digest)
  SELECT id, date, start_time, programs, ending, ending_heading, station,
         touchdown_past_threshold_ft, touchdown_off_centreline_ft,
         touchdown_vertical_speed_fpm, touchdown_airspeed_kt,
         flight_time_s, fuel_used_lb, recording, recording_digest
  FROM flights;
DROP TABLE flights;
ALTER TABLE flights_version3 RENAME TO flights;
CREATE INDEX flights_by_station ON flights (station, ending);
PRAGMA user_version = 3;
)sql";

// The ending words joined by separator, each between quote (nothing in them needs escaping:
// lower-case letters and hyphens).
std::string ending_word_list(std::string_view separator, std::string_view quote) {
  std::string list;
  for (std::string_view word : ending_words()) {
    if (!list.empty()) list += separator;
    list += quote;
    list += word;
    list += quote;
  }
  return list;
}

// The first flight whose ending the CHECK of version 3 would refuse, named in one line.
std::string unknown_ending_query() {
  return "SELECT 'flight ' || id || ' has the ending \"' || ending || '\", which is none of " +
         ending_word_list(", ", "") + "' FROM flights WHERE ending NOT IN (" +
         ending_word_list(", ", "'") + ") ORDER BY id LIMIT 1";
}

struct Steps {
  std::string version3 = kVersion3Head + ending_word_list(", ", "'") + kVersion3Tail;
  std::string version3_blocked_by = unknown_ending_query();
  Migration migrations[3] = {
      {1, kVersion1, nullptr},
      {2, kVersion2, nullptr},
      {3, version3.c_str(), version3_blocked_by.c_str()},
  };
};

// What the header and the schema table of an open database say about it.
struct Identity {
  std::int64_t user_version = 0;    // PRAGMA user_version
  std::int64_t application_id = 0;  // PRAGMA application_id
  std::int64_t object_count = 0;    // tables, indexes, views and triggers in the file
};

Result read_identity(sqlite3* db, const std::filesystem::path& db_path, Identity& identity) {
  int rc = query_integer(db, "PRAGMA user_version", identity.user_version);
  if (rc == SQLITE_OK) rc = query_integer(db, "PRAGMA application_id", identity.application_id);
  if (rc == SQLITE_OK) {
    rc = query_integer(db, "SELECT count(*) FROM sqlite_schema", identity.object_count);
  }
  if (rc != SQLITE_OK) return {failure(db_path, db, rc)};
  return {};
}

// A file is one of ours when the first step has stamped it; a database with nothing in it is a
// new logbook. Everything else belongs to someone else and is left alone.
Result check_identity(const Identity& identity, const std::filesystem::path& db_path,
                      int known_version, int& version) {
  if (identity.user_version == 0 && identity.application_id == 0 && identity.object_count == 0) {
    version = 0;
    return {};
  }
  if (identity.application_id != kApplicationId || identity.user_version < 1) {
    return {failure(db_path, "not a logbook of this program; left as it is")};
  }
  if (identity.user_version > known_version) {
    return {failure(db_path, "written by a newer version of this program (logbook version " +
                                 std::to_string(identity.user_version) + ", this one knows " +
                                 std::to_string(known_version) + "); left as it is")};
  }
  version = static_cast<int>(identity.user_version);
  return {};
}

// The first row's first column of a query, or nothing when it returns no row.
int query_first_text(sqlite3* db, const char* sql, std::optional<std::string>& value) {
  StatementHandle statement;
  int rc = prepare(db, sql, statement);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(statement.get());
  if (rc == SQLITE_ROW) value = column_text(statement.get(), 0);
  return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

Result roll_back(sqlite3* db, Result result) {
  execute(db, "ROLLBACK");
  return result;
}

}  // namespace

std::span<const Migration> logbook_migrations() {
  static const Steps steps;
  return steps.migrations;
}

Result begin_and_upgrade(sqlite3* db, const std::filesystem::path& db_path,
                         std::span<const Migration> steps) {
  // IMMEDIATE takes the write lock before anything is read, so the version seen here is the
  // one written to, and a second process waits (busy timeout) instead of failing half-way.
  int rc = execute(db, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return {failure(db_path, db, rc)};
  Identity identity;
  if (Result read = read_identity(db, db_path, identity); !read.ok()) return roll_back(db, read);
  int version = 0;
  const int known_version = static_cast<int>(steps.size());
  if (Result checked = check_identity(identity, db_path, known_version, version); !checked.ok()) {
    return roll_back(db, checked);
  }
  if (version > 0) {
    // Never write into a damaged file: SQLite would report damage only where a write touches it.
    std::string verdict;
    rc = query_text(db, "PRAGMA quick_check(1)", verdict);
    if (rc != SQLITE_OK) return roll_back(db, {failure(db_path, db, rc)});
    if (verdict != "ok") return roll_back(db, {failure(db_path, "database is corrupt")});
  }
  for (std::size_t step = static_cast<std::size_t>(version); step < steps.size(); ++step) {
    if (steps[step].blocked_by != nullptr) {
      std::optional<std::string> obstacle;
      rc = query_first_text(db, steps[step].blocked_by, obstacle);
      if (rc != SQLITE_OK) return roll_back(db, {failure(db_path, db, rc)});
      if (obstacle) {
        return roll_back(db, {failure(db_path, "cannot upgrade to logbook version " +
                                                   std::to_string(steps[step].to_version) + ": " +
                                                   *obstacle + "; left as it is")});
      }
    }
    rc = execute(db, steps[step].sql);
    if ((rc & 0xff) == SQLITE_ERROR) {
      return roll_back(db, {failure(db_path, "cannot upgrade to logbook version " +
                                                 std::to_string(steps[step].to_version) + ": " +
                                                 sqlite3_errmsg(db))});
    }
    if (rc != SQLITE_OK) return roll_back(db, {failure(db_path, db, rc)});
    std::int64_t reached = 0;
    rc = query_integer(db, "PRAGMA user_version", reached);
    if (rc != SQLITE_OK) return roll_back(db, {failure(db_path, db, rc)});
    if (reached != steps[step].to_version) {
      return roll_back(db, {failure(db_path, "upgrade step to logbook version " +
                                                 std::to_string(steps[step].to_version) +
                                                 " left version " + std::to_string(reached))});
    }
  }
  return {};
}

Result check_readable(sqlite3* db, const std::filesystem::path& db_path,
                      std::span<const Migration> steps, int& version) {
  Identity identity;
  if (Result read = read_identity(db, db_path, identity); !read.ok()) return read;
  const int known_version = static_cast<int>(steps.size());
  return check_identity(identity, db_path, known_version, version);
}

Result open_for_reading(const std::filesystem::path& db_path, DatabaseHandle& db,
                        bool& nothing_logged, int* version_read) {
  nothing_logged = false;
  std::error_code error_code;
  if (!std::filesystem::exists(db_path, error_code) && !error_code) {
    nothing_logged = true;
    return {};
  }
  std::string error;
  db = open_database(db_path, false, error);
  if (!db) return {error};
  const int rc = execute(db.get(), "BEGIN");
  if (rc != SQLITE_OK) return {failure(db_path, db.get(), rc)};
  int version = 0;
  Result readable = check_readable(db.get(), db_path, logbook_migrations(), version);
  if (readable.ok() && version == 0) nothing_logged = true;
  if (version_read != nullptr) *version_read = version;
  return readable;
}

}  // namespace logbook::detail

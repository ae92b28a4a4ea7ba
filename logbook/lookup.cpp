// Finding one flight by its number, for the options that act on a single logged flight.
#include <sqlite3.h>

#include <string>

#include "logbook/database.h"
#include "logbook/logbook.h"
#include "logbook/schema.h"

namespace logbook {
namespace {

using detail::failure;

// A logbook of version 1 is read as it is, until the next flight upgrades it; its flights have
// no digest.
constexpr std::string_view kRecordingQuery =
    "SELECT recording, date, start_time, recording_digest FROM flights WHERE id = ?1";
constexpr std::string_view kVersion1RecordingQuery =
    "SELECT recording, date, start_time, '' FROM flights WHERE id = ?1";

RecordingLookup failed(std::string error) {
  RecordingLookup lookup;
  lookup.error = std::move(error);
  return lookup;
}

RecordingLookup find_recording(const std::filesystem::path& db_path, std::int64_t id) {
  detail::DatabaseHandle db;
  bool nothing_logged = false;
  int version = 0;
  if (Result opened = detail::open_for_reading(db_path, db, nothing_logged, &version);
      !opened.ok()) {
    return failed(opened.error);
  }
  if (nothing_logged) return failed(failure(db_path, "no flights logged yet"));
  detail::StatementHandle statement;
  int rc =
      detail::prepare(db.get(), version < 2 ? kVersion1RecordingQuery : kRecordingQuery, statement);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int64(statement.get(), 1, id);
  if (rc == SQLITE_OK) rc = sqlite3_step(statement.get());
  const std::string number = std::to_string(id);
  if (rc == SQLITE_DONE) return failed(failure(db_path, "the logbook has no flight " + number));
  if (rc != SQLITE_ROW) return failed(failure(db_path, db.get(), rc));
  const std::string recording = detail::column_text(statement.get(), 0);
  if (recording.empty()) {
    return failed(failure(db_path, "flight " + number + " was logged without a recording"));
  }
  // The text is stored exactly as given, so an edited logbook may hold a NUL byte; opening the
  // name would silently stop there and reach some other file.
  if (recording.find('\0') != std::string::npos) {
    return failed(failure(db_path, "the recording name of flight " + number + " holds a NUL byte"));
  }
  RecordingLookup found;
  found.recording = recording;
  found.date = detail::column_text(statement.get(), 1);
  found.start_time = detail::column_text(statement.get(), 2);
  found.recording_digest = detail::column_text(statement.get(), 3);
  return found;
}

}  // namespace

int flights_logged(const std::filesystem::path& db_path) noexcept {
  try {
    detail::DatabaseHandle db;
    bool nothing_logged = false;
    if (!detail::open_for_reading(db_path, db, nothing_logged, nullptr).ok() || nothing_logged) {
      return 0;
    }
    std::int64_t count = 0;
    if (detail::query_integer(db.get(), "SELECT count(*) FROM flights", count) != SQLITE_OK) {
      return 0;
    }
    return static_cast<int>(count);
  } catch (...) {
    return 0;
  }
}

RecordingLookup recording_of_flight(const std::filesystem::path& db_path,
                                    std::int64_t id) noexcept {
  try {
    return find_recording(db_path, id);
  } catch (...) {
    return failed("logbook: out of memory");
  }
}

}  // namespace logbook

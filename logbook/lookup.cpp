// Finding one flight by its number, for the options that act on a single logged flight.
#include <sqlite3.h>

#include <string>

#include "logbook/database.h"
#include "logbook/logbook.h"
#include "logbook/schema.h"

namespace logbook {
namespace {

using detail::failure;

constexpr std::string_view kRecordingQuery = "SELECT recording FROM flights WHERE id = ?1";

RecordingLookup find_recording(const std::filesystem::path& db_path, std::int64_t id) {
  detail::DatabaseHandle db;
  bool nothing_logged = false;
  if (Result opened = detail::open_for_reading(db_path, db, nothing_logged); !opened.ok()) {
    return {{}, opened.error};
  }
  if (nothing_logged) return {{}, failure(db_path, "no flights logged yet")};
  detail::StatementHandle statement;
  int rc = detail::prepare(db.get(), kRecordingQuery, statement);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int64(statement.get(), 1, id);
  if (rc == SQLITE_OK) rc = sqlite3_step(statement.get());
  const std::string number = std::to_string(id);
  if (rc == SQLITE_DONE) return {{}, failure(db_path, "the logbook has no flight " + number)};
  if (rc != SQLITE_ROW) return {{}, failure(db_path, db.get(), rc)};
  const std::string recording = detail::column_text(statement.get(), 0);
  if (recording.empty()) {
    return {{}, failure(db_path, "flight " + number + " was logged without a recording")};
  }
  // The text is stored exactly as given, so an edited logbook may hold a NUL byte; opening the
  // name would silently stop there and reach some other file.
  if (recording.find('\0') != std::string::npos) {
    return {{}, failure(db_path, "the recording name of flight " + number + " holds a NUL byte")};
  }
  return {recording, {}};
}

}  // namespace

RecordingLookup recording_of_flight(const std::filesystem::path& db_path,
                                    std::int64_t id) noexcept {
  try {
    return find_recording(db_path, id);
  } catch (...) {
    return {{}, "logbook: out of memory"};
  }
}

}  // namespace logbook

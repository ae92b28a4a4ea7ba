#include "logbook/database.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace logbook::detail {
namespace {

std::string one_line(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return text;
}

// The reason for a result code in the words a user can act on; the OS error is added where it
// tells more than SQLite's text (a missing permission, a missing folder).
std::string reason_for(sqlite3* db, int rc) {
  const int system_errno = db != nullptr ? sqlite3_system_errno(db) : 0;
  std::string reason;
  bool add_system_error = false;
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "database is locked";
    case SQLITE_NOTADB:
      return "file is not a database";
    case SQLITE_CORRUPT:
      return "database is corrupt";
    case SQLITE_FULL:
      return "disk full";
    case SQLITE_READONLY:
      if (rc == SQLITE_READONLY_ROLLBACK) {
        return "a write was cut short and is undone when the next flight is logged";
      }
      if (rc == SQLITE_READONLY_DIRECTORY) return "its folder is read-only";
      reason = "database is read-only";
      add_system_error = true;
      break;
    case SQLITE_CANTOPEN:
      reason = "cannot open the database file";
      add_system_error = true;
      break;
    case SQLITE_IOERR:
      reason = "input/output error";
      add_system_error = true;
      break;
    case SQLITE_PERM:
    case SQLITE_AUTH:
      reason = "access denied";
      add_system_error = true;
      break;
    default:
      reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      break;
  }
  if (add_system_error && system_errno != 0) {
    reason += " (";
    reason += std::strerror(system_errno);
    reason += ")";
  }
  return reason;
}

// Waits for another process's transaction in steps of a millisecond and gives up after
// kBusyTimeoutMs. SQLite's own timeout sleeps ever longer and keeps missing the moment between
// two writes of a neighbour that logs flights back to back. SQLite calls this with count 0 at
// the start of each wait; a thread waits for one lock at a time, so the start is kept per thread.
int wait_for_lock(void*, int count) {
  thread_local std::chrono::steady_clock::time_point started;
  const auto now = std::chrono::steady_clock::now();
  if (count == 0) started = now;
  if (now - started >= std::chrono::milliseconds(kBusyTimeoutMs)) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return 1;
}

}  // namespace

std::string failure(const std::filesystem::path& db_path, std::string_view reason) {
  std::string text = "logbook ";
  text += db_path.string();
  text += ": ";
  text += reason;
  return one_line(std::move(text));
}

std::string failure(const std::filesystem::path& db_path, sqlite3* db, int rc) {
  return failure(db_path, reason_for(db, rc));
}

DatabaseHandle open_database(const std::filesystem::path& db_path, bool writable,
                             std::string& error) {
  sqlite3* raw = nullptr;
  // One connection per call, used by one thread: no mutexes. Opening does not create the file
  // yet; SQLite creates it at the first lock, inside the caller's transaction.
  const int flags = (writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) |
                    SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(db_path.c_str(), &raw, flags, nullptr);
  DatabaseHandle db(raw);
  if (rc != SQLITE_OK) {
    error = failure(db_path, raw, rc);
    return nullptr;
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_handler(raw, wait_for_lock, nullptr);
  // A logbook file may come from anywhere: its schema may not run functions with side effects,
  // and nothing may write to the schema tables directly.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  if (writable) {
    // Rollback journal with every commit synced before it returns: see add_flight.
    const int sync_rc = execute(raw, "PRAGMA synchronous = FULL");
    if (sync_rc != SQLITE_OK) {
      error = failure(db_path, raw, sync_rc);
      return nullptr;
    }
  }
  return db;
}

int prepare(sqlite3* db, std::string_view sql, StatementHandle& statement) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
  statement.reset(raw);
  return rc;
}

int execute(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

int query_integer(sqlite3* db, const char* sql, std::int64_t& value) {
  StatementHandle statement;
  int rc = prepare(db, sql, statement);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(statement.get());
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
  value = sqlite3_column_int64(statement.get(), 0);
  return SQLITE_OK;
}

int query_text(sqlite3* db, const char* sql, std::string& value) {
  StatementHandle statement;
  int rc = prepare(db, sql, statement);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(statement.get());
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
  value = column_text(statement.get(), 0);
  return SQLITE_OK;
}

int bind_text(sqlite3_stmt* statement, int index, std::string_view text) {
  // A null pointer would bind SQL NULL; the empty text stays a text.
  const char* data = text.data() != nullptr ? text.data() : "";
  return sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string column_text(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  if (text == nullptr) return {};
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

}  // namespace logbook::detail

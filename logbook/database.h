// Small owning wrappers around the SQLite C interface and the logbook's one-line error texts.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace logbook::detail {

struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DatabaseHandle = std::unique_ptr<sqlite3, CloseDatabase>;

struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// How long a flight ending waits for another process that holds the logbook, in ms. Logging a
// flight takes a few milliseconds, so this covers many flights ending at once and still never
// keeps a user waiting long at the end of a flight.
inline constexpr int kBusyTimeoutMs = 2000;

// "logbook PATH: reason", with control characters replaced so the text stays on one line.
std::string failure(const std::filesystem::path& db_path, std::string_view reason);

// The same for a failed SQLite call: a short reason for the result code rc.
std::string failure(const std::filesystem::path& db_path, sqlite3* db, int rc);

// Opens the database with the busy timeout set; writable connections may create the file.
// On failure returns null and sets error.
DatabaseHandle open_database(const std::filesystem::path& db_path, bool writable,
                             std::string& error);

// Prepares one statement of constant text; returns the SQLite result code.
int prepare(sqlite3* db, std::string_view sql, StatementHandle& statement);

// Runs constant SQL text that returns no rows (one statement or a script).
int execute(sqlite3* db, const char* sql);

// Runs a statement of constant text that returns one integer (such as a PRAGMA).
int query_integer(sqlite3* db, const char* sql, std::int64_t& value);

// Runs a statement of constant text that returns one text (such as PRAGMA quick_check).
int query_text(sqlite3* db, const char* sql, std::string& value);

// Binds a text parameter, copying it; embedded NUL bytes are kept.
int bind_text(sqlite3_stmt* statement, int index, std::string_view text);

// Reads a text column; NULL reads as the empty text.
std::string column_text(sqlite3_stmt* statement, int column);

}  // namespace logbook::detail

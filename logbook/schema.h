// The logbook's schema, its version and the steps that bring an older logbook up to date.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <span>

#include "logbook/database.h"
#include "logbook/logbook.h"

namespace logbook::detail {

// Stored in the database header (PRAGMA application_id) by the first step: "ALOG". A file
// without it is somebody else's database and is never written to.
inline constexpr std::int32_t kApplicationId = 0x414c4f47;

// One upgrade step: constant SQL that turns a logbook of version to_version - 1 into one of
// to_version, ending with the PRAGMA user_version that records it. Step i leads to version i + 1.
struct Migration {
  int to_version;   // the version the step leads to
  const char* sql;  // the step's statements
  // A query, or null: a row it returns names (in its first column) what in the logbook keeps
  // the step from running, and the upgrade is refused with that text before anything changes.
  const char* blocked_by = nullptr;
};

// This program's steps; their count is the newest version it knows.
std::span<const Migration> logbook_migrations();

// Begins a write transaction and brings the logbook up to the last of steps, all in that one
// transaction, after checking that the file is a sound logbook the steps can upgrade (a new
// empty database counts as version 0). On failure the transaction is rolled back, the file is
// as it was, and the result says why.
Result begin_and_upgrade(sqlite3* db, const std::filesystem::path& db_path,
                         std::span<const Migration> steps);

// Inside a read transaction: checks that the file is a logbook of a version up to the one that
// steps lead to, or an empty database (version 0). Sets version. An older logbook is read as
// it is (it is upgraded when the next flight is logged): readers ask only for the columns of
// the version they find.
Result check_readable(sqlite3* db, const std::filesystem::path& db_path,
                      std::span<const Migration> steps, int& version);

// Opens the logbook read-only inside a read transaction, so every query of one report sees the
// same flights, after check_readable with this program's steps. Sets nothing_logged when the file
// is missing (db stays null; nothing is created) or is an empty database, and version_read, when
// given, to the logbook's version.
Result open_for_reading(const std::filesystem::path& db_path, DatabaseHandle& db,
                        bool& nothing_logged, int* version_read = nullptr);

}  // namespace logbook::detail

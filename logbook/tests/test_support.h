// Temporary folders, child processes and direct database reads for the logbook tests.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "logbook/logbook.h"

namespace logbook {

// How a failing check shows a flight: every field, by name.
void PrintTo(const FlightEntry& entry, std::ostream* out);

}  // namespace logbook

namespace logbook::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The whole file as bytes ("" when it cannot be read).
std::string file_bytes(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

// What fn writes to the stream, and the result it returns.
struct Printed {
  std::string text;
  Result result;
};
Printed capture(const std::function<Result(std::FILE*)>& fn);

// Runs fn in a forked child; returns the text it produced, or a text starting with "child "
// when the child did not finish normally.
std::string in_child(const std::function<std::string()>& fn);

// Runs fn as an unprivileged user when the tests run as root, so file modes are honoured.
std::string in_unprivileged_child(const std::function<std::string()>& fn);

// A flight with every field set; tests change what they look at.
FlightEntry sample_flight(const std::string& date, const std::string& start_time);

// Rows of a query, read through a connection of the test's own, every value as text ("NULL"
// for NULL). The connection may write (it plays back a journal left by a killed process).
std::vector<std::vector<std::string>> query_rows(const std::filesystem::path& db_path,
                                                 const std::string& sql);
std::string query_value(const std::filesystem::path& db_path, const std::string& sql);

// Runs constant SQL on a database of the test's own making.
void run_sql(const std::filesystem::path& db_path, const std::string& sql);

}  // namespace logbook::testing

/*
 * Support code for the logbook tests. Scratch folders come from mkdtemp and are removed after
 * their folder permissions are restored. capture collects what a function prints to a memory
 * stream, together with its Result. in_child runs a function in a forked process and brings its
 * text back through a pipe, optionally after dropping root. The SQLite helpers open a fresh
 * connection for each call and report problems with ADD_FAILURE, so the test goes on and shows the
 * SQL.
 */
#include "logbook/tests/test_support.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace logbook {

void PrintTo(const FlightEntry& e, std::ostream* out) {
  const auto number = [](const std::optional<double>& value) {
    // Unset optionals print as "none"; std::to_string keeps six decimals, so 980.6 shows as
    // 980.600000.
    return value ? std::to_string(*value) : std::string("none");
  };
  *out << "{date " << e.date << ", start_time " << e.start_time << ", programs " << e.programs
       << ", ending " << e.ending << ", ending_heading " << e.ending_heading << ", station "
       << e.station << ", touchdown " << number(e.touchdown_past_threshold_ft) << " "
       << number(e.touchdown_off_centreline_ft) << " " << number(e.touchdown_vertical_speed_fpm)
       << " " << number(e.touchdown_airspeed_kt) << ", flight_time_s " << e.flight_time_s
       << ", fuel_used_lb " << e.fuel_used_lb << ", recording " << e.recording
       << ", recording_digest " << e.recording_digest << ", origin \"" << e.origin
       << "\", origin_recording " << e.origin_recording << ", origin_cycle "
       << (e.origin_cycle ? std::to_string(*e.origin_cycle) : "none") << "}";
}

}  // namespace logbook

namespace logbook::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "logbook-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so pattern then holds the real folder name; the whole
  // run aborts when no folder can be made.
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests take permissions away; give them back so everything can go.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // Only folders need rwx back: listing and removing entries needs read, write and search on the
    // folder that holds them, not on the entries themselves.
    if (it->is_directory(ignored)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  // The iterator visits only what is under path_, never path_ itself, so the root is restored
  // separately.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

Printed capture(const std::function<Result(std::FILE*)>& fn) {
  char* buffer = nullptr;
  std::size_t size = 0;
  // open_memstream grows buffer as fn writes, but buffer and size are settled only when the stream
  // is closed; so fn runs first and the text is copied after fclose.
  std::FILE* out = ::open_memstream(&buffer, &size);
  Printed printed{{}, fn(out)};
  std::fclose(out);
  printed.text.assign(buffer, size);
  std::free(buffer);
  return printed;
}

std::string in_child(const std::function<std::string()>& fn) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "child: no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    // fn runs in the forked copy of the process, so anything it changes, such as the user id,
    // stays out of the test process.
    const std::string text = fn();
    std::size_t written = 0;
    // write may take only part of the text, and a full pipe blocks until the parent reads, so the
    // loop carries on from where it stopped; _exit then leaves without running destructors
    // inherited from the test.
    while (written < text.size()) {
      const ssize_t n = ::write(pipe_fds[1], text.data() + written, text.size() - written);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string text;
  char chunk[4096];
  ssize_t n = 0;
  // read gives 0 only once every write end is closed: the parent's own just above, and the child's
  // when it exits.
  while ((n = ::read(pipe_fds[0], chunk, sizeof chunk)) > 0) {
    text.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed: " + text;
  return text;
}

std::string in_unprivileged_child(const std::function<std::string()>& fn) {
  return in_child([&fn]() -> std::string {
    if (::geteuid() == 0) {
      constexpr uid_t kNobody = 65534;
      // The order matters: once setuid gives up root, setgroups and setgid are no longer
      // permitted.
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
        return "child: cannot drop privileges";
      }
    }
    return fn();
  });
}

FlightEntry sample_flight(const std::string& date, const std::string& start_time) {
  FlightEntry entry;
  entry.date = date;
  entry.start_time = start_time;
  entry.programs = "DEPART+SKYROUTE";
  entry.ending = "success";
  entry.ending_heading = "----- YOU HAVE SUCCESFULLY COMPLETED THE FLIGHT -----";
  entry.station = "112.8";
  entry.touchdown_past_threshold_ft = 980.6;
  entry.touchdown_off_centreline_ft = -12.8;
  entry.touchdown_vertical_speed_fpm = -420.0;
  entry.touchdown_airspeed_kt = 128.4;
  entry.flight_time_s = 1867.0;
  entry.fuel_used_lb = 5120.5;
  entry.recording = date + "_" + start_time + ".flight";
  entry.recording_digest = "db699a5975e9652e";
  return entry;
}

namespace {

sqlite3* open_own(const std::filesystem::path& db_path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(db_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << db_path << ": " << sqlite3_errmsg(db);
  }
  // Waits up to 5000 ms for a lock held by the code under test rather than failing with
  // SQLITE_BUSY at once.
  sqlite3_busy_timeout(db, 5000);
  return db;
}

}  // namespace

std::vector<std::vector<std::string>> query_rows(const std::filesystem::path& db_path,
                                                 const std::string& sql) {
  std::vector<std::vector<std::string>> rows;
  sqlite3* db = open_own(db_path);
  sqlite3_stmt* statement = nullptr;
  // A failed prepare leaves statement null, so the loop is skipped and rc stays SQLITE_DONE, and
  // the SQL is reported only once.
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
  }
  int rc = SQLITE_DONE;
  while (statement != nullptr && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
    std::vector<std::string>& row = rows.emplace_back();
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
      // NULL comes back as a null pointer. Other values are converted to text, and the length is
      // taken from sqlite3_column_bytes after that conversion, so embedded zero bytes survive.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      row.push_back(text == nullptr
                        ? "NULL"
                        : std::string(text, static_cast<std::size_t>(
                                                sqlite3_column_bytes(statement, column))));
    }
  }
  // Any other result, such as SQLITE_BUSY after the timeout, fails the test; rows read before it
  // are still returned.
  if (rc != SQLITE_DONE) ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

std::string query_value(const std::filesystem::path& db_path, const std::string& sql) {
  const auto rows = query_rows(db_path, sql);
  // A single row of two columns also fails here, yet reports "1 rows".
  if (rows.size() != 1 || rows[0].size() != 1) {
    ADD_FAILURE() << sql << " gave " << rows.size() << " rows";
    return {};
  }
  return rows[0][0];
}

void run_sql(const std::filesystem::path& db_path, const std::string& sql) {
  sqlite3* db = open_own(db_path);
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << (message != nullptr ? message : "");
  }
  sqlite3_free(message);
  sqlite3_close(db);
}

}  // namespace logbook::testing

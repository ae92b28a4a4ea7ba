// Damaged files, folders that cannot be written, a full disk and an interrupted write: each is
// one line of text, and nothing already stored changes.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <random>

#include "logbook/logbook.h"
#include "logbook/tests/test_support.h"

namespace logbook {
namespace {

using testing::file_bytes;
using testing::query_value;
using testing::sample_flight;
using testing::TempDir;
using testing::write_file;

std::string random_bytes(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xff);
  return bytes;
}

// A logbook of many pages, so damage can hit a page that holds flights.
void make_logbook(const std::filesystem::path& db_path, int flights) {
  for (int i = 0; i < flights; ++i) {
    FlightEntry entry = sample_flight("2024-05-01", "08:00:00");
    entry.ending_heading = std::string(200, static_cast<char>('A' + i % 26));
    ASSERT_TRUE(add_flight(db_path, entry).ok());
  }
}

bool is_one_line(const std::string& text) {
  return text.find('\n') == std::string::npos;
}

TEST(LogbookDamage, ADamagedFileIsReportedInOneLineAndLeftByteForByte) {
  TempDir dir;
  const std::filesystem::path db = dir / "logbook.sqlite";
  const std::filesystem::path sound = dir / "sound.sqlite";
  make_logbook(sound, 40);
  const std::string logbook = file_bytes(sound);
  constexpr std::size_t kPageBytes = 4096;
  const std::size_t pages = logbook.size() / kPageBytes;
  ASSERT_GE(pages, 5u);
  struct Case {
    std::string name;
    std::string bytes;
    const char* reason;
  };
  std::vector<Case> cases = {
      {"random bytes", random_bytes(8192, 1), "file is not a database"},
      {"a text file", "2024-05-01 08:00 a good landing\n", "file is not a database"},
      {"a logbook cut short", logbook.substr(0, 3 * kPageBytes), "database is corrupt"},
  };
  // Noise on any page after the header, including those a new flight would not touch.
  for (std::size_t page = 1; page < pages; ++page) {
    std::string bytes = logbook;
    bytes.replace(page * kPageBytes, kPageBytes, random_bytes(kPageBytes, 2));
    cases.push_back({"noise on page " + std::to_string(page + 1), bytes, "database is corrupt"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(db, c.bytes);
    const std::string before = file_bytes(db);
    const Result added = add_flight(db, sample_flight("2024-05-02", "08:00:00"));
    EXPECT_EQ(added.error, "logbook " + db.string() + ": " + c.reason);
    EXPECT_EQ(file_bytes(db), before);
    // Printing reads what it can reach; whatever it says fits on one line and changes nothing.
    const auto printed =
        testing::capture([&](std::FILE* out) { return print_logbook(db, std::nullopt, out); });
    EXPECT_TRUE(is_one_line(printed.result.error)) << printed.result.error;
    const auto best = testing::capture([&](std::FILE* out) { return print_best(db, out); });
    EXPECT_TRUE(is_one_line(best.result.error)) << best.result.error;
    EXPECT_EQ(file_bytes(db), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "logbook.sqlite-journal"));
  }
}

// The cases run as an unprivileged user, since file modes do not stop root.
TEST(LogbookDamage, AFolderOrFileThatCannotBeWrittenIsReported) {
  TempDir dir;
  std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
  const std::filesystem::path plain_file = dir / "plain";
  write_file(plain_file, "not a folder\n");
  const std::filesystem::path read_only = dir / "read-only";
  std::filesystem::create_directory(read_only);
  make_logbook(read_only / "logbook.sqlite", 2);
  const std::filesystem::path writable = dir / "writable";
  std::filesystem::create_directory(writable);
  make_logbook(writable / "logbook.sqlite", 2);
  std::filesystem::permissions(writable, std::filesystem::perms(0777));
  std::filesystem::permissions(read_only, std::filesystem::perms(0555));
  std::filesystem::permissions(writable / "logbook.sqlite", std::filesystem::perms(0444));
  std::filesystem::permissions(read_only / "logbook.sqlite", std::filesystem::perms(0666));
  struct Case {
    std::filesystem::path db;
    std::string reason;
  };
  const Case cases[] = {
      {plain_file / "airliner" / "logbook.sqlite",
       "cannot create the folder " + plain_file.string() + " (Not a directory)"},
      {read_only / "airliner" / "logbook.sqlite",
       "cannot create the folder " + (read_only / "airliner").string() + " (Permission denied)"},
      {read_only / "new.sqlite", "cannot create the database file (Permission denied)"},
      {read_only / "logbook.sqlite", "its folder is read-only"},
      {writable / "logbook.sqlite", "database is read-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.db);
    const std::string before = file_bytes(c.db);
    const std::string error = testing::in_unprivileged_child(
        [&] { return add_flight(c.db, sample_flight("2024-05-02", "08:00:00")).error; });
    EXPECT_EQ(error, "logbook " + c.db.string() + ": " + c.reason);
    EXPECT_EQ(file_bytes(c.db), before);
  }
  EXPECT_EQ(query_value(writable / "logbook.sqlite", "SELECT count(*) FROM flights"), "2");
}

// Mounts of this process's own: a mount namespace, inside a user namespace of its own where
// the user is not root (the user stays who it is, as root of that namespace).
bool private_mounts() {
  if (::unshare(CLONE_NEWNS) == 0) return true;
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  const auto write = [](const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    out.close();
    return !out.fail();
  };
  return write("/proc/self/setgroups", "deny") &&
         write("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
         write("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

// A small private file system fills up between two flights: the flight that does not fit is
// reported, the logbook keeps what it had, and the next flight gets in once there is room.
TEST(LogbookDamage, AFullDiskLosesNothingAlreadyLogged) {
  TempDir dir;
  const std::string outcome = testing::in_child([&]() -> std::string {
    if (!private_mounts() || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=512k") != 0) {
      return "skip: no private file system here (no mount namespace)";
    }
    const std::filesystem::path db = dir / "logbook.sqlite";
    for (int i = 0; i < 3; ++i) {
      if (Result r = add_flight(db, sample_flight("2024-05-01", "08:00:00")); !r.ok()) {
        return r.error;
      }
    }
    const std::string before = file_bytes(db);
    {
      std::ofstream filler(dir / "filler", std::ios::binary);
      const std::string block(4096, 'x');
      while (filler.write(block.data(), block.size())) filler.flush();
    }
    std::string report = add_flight(db, sample_flight("2024-05-02", "08:00:00")).error + "|";
    report += file_bytes(db) == before ? "unchanged|" : "changed|";
    std::filesystem::remove(dir / "filler");
    report += add_flight(db, sample_flight("2024-05-03", "08:00:00")).error + "|";
    report += query_value(db, "PRAGMA integrity_check") + "|";
    report += query_value(db, "SELECT group_concat(date, ' ') FROM flights");
    return report;
  });
  if (outcome.starts_with("skip:")) GTEST_SKIP() << outcome;
  const std::string db = (dir / "logbook.sqlite").string();
  EXPECT_EQ(outcome, "logbook " + db +
                         ": disk full|unchanged||ok|"
                         "2024-05-01 2024-05-01 2024-05-01 2024-05-03");
}

// A writer killed in the middle of a transaction leaves a hot journal. Reading never plays it
// back (printing opens read-only) and says so; the next flight logged finishes the job.
TEST(LogbookDamage, AnInterruptedWriteIsUndoneByTheNextFlight) {
  TempDir dir;
  const std::filesystem::path db = dir / "logbook.sqlite";
  make_logbook(db, 3);
  testing::in_child([&]() -> std::string {
    sqlite3* raw = nullptr;
    sqlite3_open(db.c_str(), &raw);
    sqlite3_exec(raw,
                 "PRAGMA cache_size = 2; BEGIN; "
                 "INSERT INTO flights SELECT * FROM flights WHERE 0;",
                 nullptr, nullptr, nullptr);
    for (int i = 0; i < 500; ++i) {
      sqlite3_exec(raw,
                   "INSERT INTO flights (date, start_time, programs, ending, "
                   "ending_heading, station, flight_time_s, fuel_used_lb, recording) "
                   "VALUES ('2024-06-01', '08:00:00', 'DEPART', 'crash', "
                   "hex(randomblob(300)), '', 1, 1, '')",
                   nullptr, nullptr, nullptr);
    }
    ::kill(::getpid(), SIGKILL);
    return {};
  });
  const std::filesystem::path journal = dir / "logbook.sqlite-journal";
  ASSERT_TRUE(std::filesystem::exists(journal));
  const std::string db_before = file_bytes(db);
  const std::string journal_before = file_bytes(journal);
  const auto printed =
      testing::capture([&](std::FILE* out) { return print_logbook(db, std::nullopt, out); });
  EXPECT_EQ(printed.result.error,
            "logbook " + db.string() +
                ": a write was cut short and is undone when the next flight is logged");
  EXPECT_EQ(file_bytes(db), db_before);
  EXPECT_EQ(file_bytes(journal), journal_before);

  ASSERT_TRUE(add_flight(db, sample_flight("2024-05-04", "08:00:00")).ok());
  EXPECT_FALSE(std::filesystem::exists(journal));
  EXPECT_EQ(query_value(db, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(query_value(db, "SELECT group_concat(date, ' ') FROM flights"),
            "2024-05-01 2024-05-01 2024-05-01 2024-05-04");
}

}  // namespace
}  // namespace logbook

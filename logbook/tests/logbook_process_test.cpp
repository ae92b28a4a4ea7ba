// Several processes at one logbook: flights ending at the same moment, and a writer killed
// in the middle of its writes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "logbook/logbook.h"
#include "logbook/tests/test_support.h"

namespace logbook {
namespace {

using testing::query_rows;
using testing::query_value;
using testing::sample_flight;
using testing::TempDir;

FlightEntry numbered_flight(const std::string& writer, int number) {
  FlightEntry entry = sample_flight("2024-05-01", "08:00:00");
  entry.ending_heading = writer + " " + std::to_string(number);
  return entry;
}

struct Pipe {
  Pipe() {
    if (::pipe(fds) != 0) std::abort();
  }
  ~Pipe() {
    close_reading();
    close_writing();
  }
  void close_reading() {
    if (fds[0] >= 0) ::close(fds[0]);
    fds[0] = -1;
  }
  void close_writing() {
    if (fds[1] >= 0) ::close(fds[1]);
    fds[1] = -1;
  }
  int fds[2];  // reading end, writing end; -1 once closed
};

// Forks a process that logs flights "writer 0", "writer 1", ... up to count. It starts when the
// parent closes start's writing end, and writes each number to done (when given) once that
// flight is committed.
pid_t start_writer(const std::filesystem::path& db, const std::string& writer, int count,
                   Pipe& start, Pipe* done) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  start.close_writing();
  if (done != nullptr) done->close_reading();
  const int done_fd = done != nullptr ? done->fds[1] : -1;
  char byte = 0;
  while (::read(start.fds[0], &byte, 1) > 0) {
  }
  int failures = 0;
  for (int number = 0; number < count; ++number) {
    const Result result = add_flight(db, numbered_flight(writer, number));
    if (!result.ok()) {
      ++failures;
      continue;
    }
    if (done_fd >= 0 && ::write(done_fd, &number, sizeof number) != sizeof number) ::_exit(3);
  }
  ::_exit(failures == 0 ? 0 : 1);
}

TEST(LogbookProcesses, TwoProcessesLoggingAtOnceBothGetEveryFlightIn) {
  TempDir dir;
  const std::filesystem::path db = dir / "airliner" / "logbook.sqlite";
  Pipe start;
  const pid_t first = start_writer(db, "first", 50, start, nullptr);
  const pid_t second = start_writer(db, "second", 50, start, nullptr);
  start.close_writing();  // both start now
  for (pid_t pid : {first, second}) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer lost flights";
  }
  std::set<std::string> headings;
  for (const auto& row : query_rows(db, "SELECT ending_heading FROM flights")) {
    headings.insert(row[0]);
  }
  EXPECT_EQ(headings.size(), 100u);
  for (int number = 0; number < 50; ++number) {
    EXPECT_TRUE(headings.contains("first " + std::to_string(number))) << number;
    EXPECT_TRUE(headings.contains("second " + std::to_string(number))) << number;
  }
  EXPECT_EQ(query_value(db, "PRAGMA integrity_check"), "ok");
}

// Forks a process that holds the logbook's exclusive lock for hold_ms; returns once it has it.
pid_t hold_lock(const std::filesystem::path& db, int hold_ms) {
  Pipe locked;
  const pid_t pid = ::fork();
  if (pid == 0) {
    locked.close_reading();
    sqlite3* raw = nullptr;
    if (sqlite3_open(db.c_str(), &raw) != SQLITE_OK ||
        sqlite3_exec(raw, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
      ::_exit(1);
    }
    locked.close_writing();
    ::usleep(static_cast<useconds_t>(hold_ms) * 1000);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    ::_exit(0);
  }
  locked.close_writing();
  char byte = 0;
  while (::read(locked.fds[0], &byte, 1) > 0) {
  }
  return pid;
}

TEST(LogbookProcesses, ALockIsWaitedForALittleThenGivenUp) {
  TempDir dir;
  const std::filesystem::path db = dir / "logbook.sqlite";
  ASSERT_TRUE(add_flight(db, sample_flight("2024-05-01", "08:00:00")).ok());
  using Clock = std::chrono::steady_clock;
  const auto ms_since = [](Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  };

  // A lock released within the wait: the flight gets in once it is free.
  pid_t holder = hold_lock(db, 300);
  auto start = Clock::now();
  EXPECT_TRUE(add_flight(db, sample_flight("2024-05-02", "08:00:00")).ok());
  EXPECT_GE(ms_since(start), 200);
  ::waitpid(holder, nullptr, 0);

  // A lock held too long: both writing and reading give up after about two seconds (a busy
  // machine may take longer to notice).
  const std::string locked = "logbook " + db.string() + ": database is locked";
  holder = hold_lock(db, 30000);
  const std::string before = testing::file_bytes(db);
  start = Clock::now();
  EXPECT_EQ(add_flight(db, sample_flight("2024-05-03", "08:00:00")).error, locked);
  EXPECT_GE(ms_since(start), 1900);
  EXPECT_LT(ms_since(start), 10000);
  EXPECT_EQ(print_logbook(db, std::nullopt, stdout).error, locked);
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_EQ(testing::file_bytes(db), before);
  EXPECT_EQ(query_value(db, "SELECT group_concat(date, ' ') FROM flights"),
            "2024-05-01 2024-05-02");
}

// The SQLite file layer of a writer process, wrapped: every write to the logbook's files (the
// database and its journal) goes through, and once armed, the process kills itself right
// after the write that was asked for, in the middle of a flight's transaction. It first says
// which write it was on the report pipe. Installed as SQLite's default in the forked writer
// only.
namespace killing_vfs {

sqlite3_vfs* real = nullptr;
sqlite3_vfs vfs;
sqlite3_io_methods methods;
int kill_after = 0;  // the write to die after, counted from the arming; 0: never
int writes = 0;      // since the arming
int report_fd = -1;

struct File {
  sqlite3_file base;
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

File* file(sqlite3_file* f) {
  return reinterpret_cast<File*>(f);
}

int write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  sqlite3_file* inner = file(f)->real();
  const int rc = inner->pMethods->xWrite(inner, data, amount, offset);
  if (kill_after > 0 && ++writes == kill_after) {
    if (::write(report_fd, &writes, sizeof writes) != sizeof writes) ::_exit(3);
    ::kill(::getpid(), SIGKILL);
  }
  return rc;
}

int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags) {
  sqlite3_file* inner = file(f)->real();
  const int rc = real->xOpen(real, name, inner, flags, out_flags);
  f->pMethods = inner->pMethods != nullptr ? &methods : nullptr;
  return rc;
}

// The methods of version 1 (no shared memory, no memory mapping): a rollback journal, as
// the logbook keeps.
#define FORWARD(name, signature, call)     \
  int name signature {                     \
    sqlite3_file* inner = file(f)->real(); \
    return inner->pMethods->call;          \
  }
FORWARD(close_file, (sqlite3_file * f), xClose(inner))
FORWARD(read, (sqlite3_file * f, void* data, int amount, sqlite3_int64 offset),
        xRead(inner, data, amount, offset))
FORWARD(truncate, (sqlite3_file * f, sqlite3_int64 size), xTruncate(inner, size))
FORWARD(sync, (sqlite3_file * f, int flags), xSync(inner, flags))
FORWARD(file_size, (sqlite3_file * f, sqlite3_int64* size), xFileSize(inner, size))
FORWARD(lock, (sqlite3_file * f, int level), xLock(inner, level))
FORWARD(unlock, (sqlite3_file * f, int level), xUnlock(inner, level))
FORWARD(check_reserved_lock, (sqlite3_file * f, int* out), xCheckReservedLock(inner, out))
FORWARD(file_control, (sqlite3_file * f, int op, void* arg), xFileControl(inner, op, arg))
FORWARD(sector_size, (sqlite3_file * f), xSectorSize(inner))
FORWARD(device_characteristics, (sqlite3_file * f), xDeviceCharacteristics(inner))
#undef FORWARD

void install(int report) {
  real = sqlite3_vfs_find(nullptr);
  vfs = *real;
  vfs.zName = "killing";
  vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
  vfs.xOpen = open;
  methods = {};
  methods.iVersion = 1;
  methods.xClose = close_file;
  methods.xRead = read;
  methods.xWrite = write;
  methods.xTruncate = truncate;
  methods.xSync = sync;
  methods.xFileSize = file_size;
  methods.xLock = lock;
  methods.xUnlock = unlock;
  methods.xCheckReservedLock = check_reserved_lock;
  methods.xFileControl = file_control;
  methods.xSectorSize = sector_size;
  methods.xDeviceCharacteristics = device_characteristics;
  report_fd = report;
  sqlite3_vfs_register(&vfs, 1);
}

}  // namespace killing_vfs

// Forks a writer that logs `before` flights ("writer 0" on), then one more with the kill
// armed after its write number `kill_after`. Exits 0 when that flight got in whole (it had
// fewer writes); 1 when a flight could not be logged.
pid_t start_killed_writer(const std::filesystem::path& db, const std::string& writer, int before,
                          int kill_after, Pipe& report) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  report.close_reading();
  killing_vfs::install(report.fds[1]);
  for (int number = 0; number <= before; ++number) {
    if (number == before) killing_vfs::kill_after = kill_after;
    if (!add_flight(db, numbered_flight(writer, number)).ok()) ::_exit(1);
  }
  ::_exit(0);
}

// A writer is killed after each write of a flight in turn, from its first write to the journal
// to its last to the database, until a flight has no more writes to be killed after. Whatever
// write it was, the logbook is sound and holds every flight logged before, in order, and
// nothing of the flight that was cut off; the next flight gets in.
TEST(LogbookProcesses, AWriterKilledMidWriteLeavesASoundLogbookWithEveryCommittedFlight) {
  TempDir dir;
  const std::filesystem::path db = dir / "logbook.sqlite";
  int killed_rounds = 0;
  for (int kill_after = 1;; ++kill_after) {
    ASSERT_LE(kill_after, 100) << "a flight makes more writes than a logbook should";
    SCOPED_TRACE("killed after write " + std::to_string(kill_after));
    const std::string writer = "round" + std::to_string(kill_after);
    const int before = 1 + kill_after % 3;
    Pipe report;
    const pid_t pid = start_killed_writer(db, writer, before, kill_after, report);
    report.close_writing();
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    int killed_at = 0;
    const bool said = ::read(report.fds[0], &killed_at, sizeof killed_at) == sizeof killed_at;

    EXPECT_EQ(query_value(db, "PRAGMA integrity_check"), "ok");
    const auto rows = query_rows(db,
                                 "SELECT ending_heading FROM flights WHERE ending_heading "
                                 "LIKE '" +
                                     writer + " %' ORDER BY id");
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      // The flight had fewer writes than that: it is in, and every write has had its kill.
      EXPECT_FALSE(said);
      EXPECT_EQ(static_cast<int>(rows.size()), before + 1);
      break;
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer failed (wait status " << status << ")";
    ASSERT_TRUE(said && killed_at == kill_after) << "killed outside a write";
    ++killed_rounds;
    ASSERT_EQ(static_cast<int>(rows.size()), before) << "the flight that was cut off is in";
    for (std::size_t number = 0; number < rows.size(); ++number) {
      EXPECT_EQ(rows[number][0], writer + " " + std::to_string(number));
    }
  }
  // A flight writes its journal, then the database: at least a write of each was cut.
  EXPECT_GE(killed_rounds, 2);
  RecordProperty("writes_per_flight", killed_rounds);
  EXPECT_TRUE(add_flight(db, sample_flight("2024-05-02", "08:00:00")).ok());
  EXPECT_EQ(query_value(db, "PRAGMA integrity_check"), "ok");
}

}  // namespace
}  // namespace logbook

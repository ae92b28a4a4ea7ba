// Several processes at one logbook: flights ending at the same moment, and a writer killed
// while it writes.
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

  // A lock held too long: both writing and reading give up after about two seconds.
  const std::string locked = "logbook " + db.string() + ": database is locked";
  holder = hold_lock(db, 6000);
  const std::string before = testing::file_bytes(db);
  start = Clock::now();
  EXPECT_EQ(add_flight(db, sample_flight("2024-05-03", "08:00:00")).error, locked);
  EXPECT_GE(ms_since(start), 1900);
  EXPECT_LT(ms_since(start), 4000);
  EXPECT_EQ(print_logbook(db, std::nullopt, stdout).error, locked);
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_EQ(testing::file_bytes(db), before);
  EXPECT_EQ(query_value(db, "SELECT group_concat(date, ' ') FROM flights"),
            "2024-05-01 2024-05-02");
}

// Each round kills a writer at a different moment of its work. Whatever moment it was, the
// logbook is sound and holds every flight the writer had seen committed, in order, and at most
// the one more that was committed before it could say so.
TEST(LogbookProcesses, AWriterKilledMidWriteLeavesASoundLogbookWithEveryCommittedFlight) {
  TempDir dir;
  const std::filesystem::path db = dir / "logbook.sqlite";
  int rounds_with_journal = 0;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    const std::string writer = "round" + std::to_string(round);
    Pipe start;
    Pipe done;
    const pid_t pid = start_writer(db, writer, 100000, start, &done);
    done.close_writing();
    start.close_writing();
    int committed = 0;
    const int wanted = 3 + round * 2;
    for (int number = 0; committed<wanted&& ::read(done.fds[0], &number, sizeof number)> 0;) {
      committed = number + 1;
    }
    // Stagger the kill within the next flight's write by a few hundred microseconds per round.
    ::usleep(static_cast<useconds_t>(round * 300));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    for (int number = 0; ::read(done.fds[0], &number, sizeof number) > 0;) {
      committed = number + 1;
    }
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended before it was killed";
    if (std::filesystem::exists(dir / "logbook.sqlite-journal")) ++rounds_with_journal;

    EXPECT_EQ(query_value(db, "PRAGMA integrity_check"), "ok");
    const auto rows = query_rows(db,
                                 "SELECT ending_heading FROM flights WHERE ending_heading "
                                 "LIKE '" +
                                     writer + " %' ORDER BY id");
    ASSERT_GE(static_cast<int>(rows.size()), committed);
    ASSERT_LE(static_cast<int>(rows.size()), committed + 1);
    for (std::size_t number = 0; number < rows.size(); ++number) {
      EXPECT_EQ(rows[number][0], writer + " " + std::to_string(number));
    }
  }
  RecordProperty("rounds_killed_with_a_journal", rounds_with_journal);
  EXPECT_TRUE(add_flight(db, sample_flight("2024-05-02", "08:00:00")).ok());
}

}  // namespace
}  // namespace logbook

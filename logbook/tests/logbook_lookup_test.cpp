// Finding a flight's recording by the number the table shows, and every way that can fail.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <sstream>

#include "logbook/logbook.h"
#include "logbook/tests/test_support.h"

namespace logbook {
namespace {

using testing::file_bytes;
using testing::run_sql;
using testing::sample_flight;
using testing::TempDir;

// Logs one flight per recording name, on consecutive days from 2024-05-01; their numbers.
std::vector<std::int64_t> log_flights(const std::filesystem::path& db_path,
                                      const std::vector<std::string>& recordings) {
  std::vector<std::int64_t> ids;
  for (std::size_t i = 0; i < recordings.size(); ++i) {
    FlightEntry entry = sample_flight("2024-05-0" + std::to_string(i + 1), "08:00:00");
    entry.recording = recordings[i];
    std::int64_t id = -1;
    EXPECT_TRUE(add_flight(db_path, entry, &id).ok());
    ids.push_back(id);
  }
  return ids;
}

// The numbers a user reads off the table go straight to the lookup; a flight taken out of the
// middle (by hand) leaves a gap, so the n-th row and flight n differ.
TEST(LogbookLookup, EachNumberInTheTableFindsThatFlightsRecording) {
  TempDir dir;
  const std::filesystem::path db = dir / "logbook.sqlite";
  const std::map<std::string, std::string> recording_of_date = {
      {"2024-05-01", "/home/pilot/flights/2024-05-01_08-00-00.flight"},
      {"2024-05-02", "/home/pilot/flights/deleted.flight"},
      {"2024-05-03", "/home/pilot/my flights/it's \"the\" one.flight"},
      {"2024-05-04", "relative/2024-05-04.flight"},
  };
  std::vector<std::string> recordings;
  for (const auto& [date, recording] : recording_of_date) recordings.push_back(recording);
  const std::vector<std::int64_t> ids = log_flights(db, recordings);
  run_sql(db, "DELETE FROM flights WHERE date = '2024-05-02'");
  // The number given when a flight is logged is the one that finds it.
  for (const std::size_t i : {0u, 2u, 3u}) {
    const RecordingLookup lookup = recording_of_flight(db, ids[i]);
    ASSERT_TRUE(lookup.ok()) << lookup.error;
    EXPECT_EQ(lookup.recording, recordings[i]);
    // With what tells that recording from another under the same name.
    EXPECT_EQ(lookup.date, "2024-05-0" + std::to_string(i + 1));
    EXPECT_EQ(lookup.start_time, "08:00:00");
    EXPECT_EQ(lookup.recording_digest, "db699a5975e9652e");
  }

  const auto printed =
      testing::capture([&](std::FILE* out) { return print_logbook(db, std::nullopt, out); });
  ASSERT_TRUE(printed.result.ok()) << printed.result.error;
  std::istringstream table(printed.text);
  std::vector<std::string> found_dates;
  int line_number = 0;
  for (std::string line; std::getline(table, line); ++line_number) {
    if (line_number < 4) continue;  // title, legend, headings and units
    std::istringstream fields(line);
    std::int64_t number = 0;
    std::string date;
    ASSERT_TRUE(fields >> number >> date) << line;
    const RecordingLookup lookup = recording_of_flight(db, number);
    ASSERT_TRUE(lookup.ok()) << lookup.error;
    EXPECT_EQ(lookup.recording, recording_of_date.at(date)) << line;
    found_dates.push_back(date);
  }
  EXPECT_EQ(found_dates, (std::vector<std::string>{"2024-05-04", "2024-05-03", "2024-05-01"}));
}

// Looking up needs no write access: a logbook the user may only read still answers.
TEST(LogbookLookup, AReadOnlyLogbookInAReadOnlyFolderAnswers) {
  TempDir dir;
  std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
  const std::filesystem::path folder = dir / "airliner";
  std::filesystem::create_directory(folder);
  const std::filesystem::path db = folder / "logbook.sqlite";
  log_flights(db, {"/flights/a.flight", "/flights/b.flight"});
  std::filesystem::permissions(db, std::filesystem::perms(0444));
  std::filesystem::permissions(folder, std::filesystem::perms(0555));
  const std::string before = file_bytes(db);
  const std::string answer = testing::in_unprivileged_child([&] {
    const RecordingLookup lookup = recording_of_flight(db, 2);
    return lookup.ok() ? lookup.recording.string() : lookup.error;
  });
  EXPECT_EQ(answer, "/flights/b.flight");
  EXPECT_EQ(file_bytes(db), before);
}

// Each case makes what lies at the logbook's place (nothing at all for the first) and asks for
// one flight; the answer is one line, and the file is exactly as it was, or still absent.
TEST(LogbookLookup, EachFailureIsOneLineAndLeavesTheFileAsItWas) {
  const auto three_flights = [](const std::filesystem::path& db) {
    log_flights(db, {"/flights/1.flight", "/flights/2.flight", "/flights/3.flight"});
  };
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;  // null: no file at all
    std::int64_t id;
    std::string reason;
  };
  const Case cases[] = {
      {"no logbook yet", nullptr, 1, "no flights logged yet"},
      {"an empty database",
       [](const auto& db) { run_sql(db, "CREATE TABLE scratch (a); DROP TABLE scratch;"); }, 1,
       "no flights logged yet"},
      {"a number past the last flight", three_flights, 4, "the logbook has no flight 4"},
      {"number 0", three_flights, 0, "the logbook has no flight 0"},
      {"a negative number", three_flights, -1, "the logbook has no flight -1"},
      {"the largest number", three_flights, std::numeric_limits<std::int64_t>::max(),
       "the logbook has no flight 9223372036854775807"},
      {"a flight taken out",
       [&](const auto& db) {
         three_flights(db);
         run_sql(db, "DELETE FROM flights WHERE id = 2");
       },
       2, "the logbook has no flight 2"},
      {"a flight without a recording",
       [](const auto& db) {
         log_flights(db, {"/flights/1.flight", ""});
       },
       2, "flight 2 was logged without a recording"},
      {"a recording name with a NUL byte",
       [](const auto& db) { log_flights(db, {std::string("/flights/1.flight\0x", 19)}); }, 1,
       "the recording name of flight 1 holds a NUL byte"},
      {"another program's database",
       [](const auto& db) {
         run_sql(db, "CREATE TABLE flights (id, recording); INSERT INTO flights VALUES (1, 'x');");
       },
       1, "not a logbook of this program; left as it is"},
      {"a logbook from a newer version",
       [&](const auto& db) {
         three_flights(db);
         run_sql(db, "ALTER TABLE flights ADD COLUMN pilot TEXT; PRAGMA user_version = 4;");
       },
       1,
       "written by a newer version of this program (logbook version 4, this one knows 3); left "
       "as it is"},
      {"a text file",
       [](const auto& db) { testing::write_file(db, "2024-05-01 08:00 a good landing\n"); }, 1,
       "file is not a database"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::filesystem::path db = dir / "airliner" / "logbook.sqlite";
    if (c.make) {
      std::filesystem::create_directory(db.parent_path());
      c.make(db);
    }
    const bool existed = std::filesystem::exists(db);
    const std::string before = file_bytes(db);
    const RecordingLookup lookup = recording_of_flight(db, c.id);
    EXPECT_FALSE(lookup.ok());
    EXPECT_EQ(lookup.error, "logbook " + db.string() + ": " + c.reason);
    EXPECT_EQ(lookup.recording, std::filesystem::path());
    EXPECT_EQ(std::filesystem::exists(db.parent_path()), existed);
    EXPECT_EQ(std::filesystem::exists(db), existed);
    EXPECT_EQ(file_bytes(db), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "airliner" / "logbook.sqlite-journal"));
  }
}

}  // namespace
}  // namespace logbook

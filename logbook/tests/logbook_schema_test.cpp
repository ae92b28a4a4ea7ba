// The schema version: new logbooks, upgrades in one transaction, and files that are refused.
#include <gtest/gtest.h>

#include "logbook/database.h"
#include "logbook/logbook.h"
#include "logbook/schema.h"
#include "logbook/tests/test_support.h"

namespace logbook {
namespace {

using testing::file_bytes;
using testing::query_value;
using testing::run_sql;
using testing::sample_flight;
using testing::TempDir;

constexpr const char* kLogbookApplicationId = "1095520071";

// Runs begin_and_upgrade with the given steps and commits, as a later program version would.
Result upgrade_with(const std::filesystem::path& db_path,
                    std::span<const detail::Migration> steps) {
  std::string error;
  detail::DatabaseHandle db = detail::open_database(db_path, true, error);
  if (!db) return {error};
  Result result = detail::begin_and_upgrade(db.get(), db_path, steps);
  if (result.ok() && detail::execute(db.get(), "COMMIT") != SQLITE_OK) {
    return {"commit failed"};
  }
  return result;
}

class LogbookSchema : public ::testing::Test {
 protected:
  void add(const FlightEntry& entry) {
    const Result result = add_flight(db_, entry);
    ASSERT_TRUE(result.ok()) << result.error;
  }
  std::string refused(const std::string& reason) {
    return "logbook " + db_.string() + ": " + reason;
  }

  TempDir dir_;
  std::filesystem::path db_ = dir_ / "logbook.sqlite";
};

TEST_F(LogbookSchema, ANewLogbookIsVersion2StampedAsOurs) {
  add(sample_flight("2024-05-01", "08:00:00"));
  EXPECT_EQ(query_value(db_, "PRAGMA user_version"), "2");
  EXPECT_EQ(query_value(db_, "PRAGMA application_id"), kLogbookApplicationId);
  EXPECT_EQ(query_value(db_, "SELECT group_concat(name, ' ') FROM pragma_table_info('flights')"),
            "id date start_time programs ending ending_heading station "
            "touchdown_past_threshold_ft touchdown_off_centreline_ft "
            "touchdown_vertical_speed_fpm touchdown_airspeed_kt flight_time_s fuel_used_lb "
            "recording recording_digest");
  EXPECT_EQ(query_value(db_, "SELECT count(*) FROM flights"), "1");
  // The logbook stays one file between flights: no journal is left behind.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "logbook.sqlite-journal"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "logbook.sqlite-wal"));
}

TEST_F(LogbookSchema, AnEmptyDatabaseBecomesALogbook) {
  run_sql(db_, "CREATE TABLE scratch (a); DROP TABLE scratch;");
  ASSERT_GT(std::filesystem::file_size(db_), 0u);
  add(sample_flight("2024-05-01", "08:00:00"));
  EXPECT_EQ(query_value(db_, "PRAGMA user_version"), "2");
  EXPECT_EQ(query_value(db_, "SELECT count(*) FROM flights"), "1");
}

TEST_F(LogbookSchema, AnOlderLogbookIsUpgradedInOneTransactionKeepingItsFlights) {
  add(sample_flight("2024-05-01", "08:00:00"));
  add(sample_flight("2024-05-02", "08:00:00"));
  const detail::Migration version3 = {
      3,
      "ALTER TABLE flights ADD COLUMN remarks TEXT NOT NULL DEFAULT '';"
      "CREATE TABLE pilots (name TEXT); PRAGMA user_version = 3;"};
  const detail::Migration steps[] = {detail::logbook_migrations()[0],
                                     detail::logbook_migrations()[1], version3};
  const Result result = upgrade_with(db_, steps);
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(query_value(db_, "PRAGMA user_version"), "3");
  EXPECT_EQ(query_value(db_, "SELECT group_concat(date || '/' || remarks, ' ') FROM flights"),
            "2024-05-01/ 2024-05-02/");

  // A new database takes every step at once.
  const std::filesystem::path fresh = dir_ / "fresh.sqlite";
  ASSERT_TRUE(upgrade_with(fresh, steps).ok());
  EXPECT_EQ(query_value(fresh, "PRAGMA user_version"), "3");
  EXPECT_EQ(query_value(fresh, "PRAGMA application_id"), kLogbookApplicationId);
  EXPECT_EQ(query_value(fresh, "SELECT count(*) FROM pilots"), "0");
}

// A logbook of version 1, as the program before the recording digest left it: read as it is,
// its flights trusted without a digest, and upgraded in place by the next flight logged.
TEST_F(LogbookSchema, AVersion1LogbookIsReadAsItIsAndUpgradedByTheNextFlight) {
  const detail::Migration version1[] = {detail::logbook_migrations()[0]};
  ASSERT_TRUE(upgrade_with(db_, version1).ok());
  run_sql(db_,
          "INSERT INTO flights (date, start_time, programs, ending, ending_heading, station, "
          "touchdown_past_threshold_ft, touchdown_off_centreline_ft, "
          "touchdown_vertical_speed_fpm, touchdown_airspeed_kt, flight_time_s, fuel_used_lb, "
          "recording) VALUES "
          "('2024-05-01', '08:00:00', 'DEPART+SKYROUTE', 'success', 'LANDED', '112.8', 980.5, "
          "-12.5, -420, 128, 590, 4043, '/flights/a.flight'), "
          "('2024-05-02', '09:30:15', 'SKYROUTE', 'crash', 'CRASHED', '', NULL, NULL, NULL, "
          "NULL, 61, 200, '/flights/b.flight');");
  const std::string everything = "SELECT * FROM flights ORDER BY id";
  const auto version1_rows = testing::query_rows(db_, everything);
  ASSERT_EQ(version1_rows.size(), 2u);
  const std::string before = file_bytes(db_);

  const auto table =
      testing::capture([&](std::FILE* out) { return print_logbook(db_, std::nullopt, out); });
  EXPECT_TRUE(table.result.ok()) << table.result.error;
  EXPECT_NE(table.text.find("2024-05-02 09:30:15 crash"), std::string::npos) << table.text;
  const auto best = testing::capture([&](std::FILE* out) { return print_best(db_, out); });
  EXPECT_TRUE(best.result.ok()) << best.result.error;
  EXPECT_NE(best.text.find("112.8"), std::string::npos) << best.text;
  const RecordingLookup found = recording_of_flight(db_, 2);
  ASSERT_TRUE(found.ok()) << found.error;
  EXPECT_EQ(found.recording, "/flights/b.flight");
  EXPECT_EQ(found.date, "2024-05-02");
  EXPECT_EQ(found.start_time, "09:30:15");
  EXPECT_EQ(found.recording_digest, "");
  EXPECT_EQ(file_bytes(db_), before) << "reading wrote to the logbook";
  EXPECT_EQ(query_value(db_, "PRAGMA user_version"), "1");

  add(sample_flight("2024-05-03", "08:00:00"));
  EXPECT_EQ(query_value(db_, "PRAGMA user_version"), "2");
  auto rows = testing::query_rows(db_, everything);
  ASSERT_EQ(rows.size(), 3u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(rows[i].back(), "") << "a flight logged before has no digest";
    rows[i].pop_back();
    EXPECT_EQ(rows[i], version1_rows[i]);
  }
  EXPECT_EQ(rows[2].back(), "db699a5975e9652e");
  EXPECT_EQ(recording_of_flight(db_, 3).recording_digest, "db699a5975e9652e");
  EXPECT_EQ(recording_of_flight(db_, 1).recording_digest, "");
}

TEST_F(LogbookSchema, AFailingUpgradeStepLeavesTheLogbookAsItWas) {
  add(sample_flight("2024-05-01", "08:00:00"));
  const std::string before = file_bytes(db_);
  struct Case {
    detail::Migration step;
    std::string error;
  };
  const Case cases[] = {
      {{3,
        "CREATE TABLE pilots (name TEXT); ALTER TABLE nowhere ADD COLUMN x;"
        "PRAGMA user_version = 3;"},
       "cannot upgrade to logbook version 3: no such table: nowhere"},
      {{3, "CREATE TABLE pilots (name TEXT);"}, "upgrade step to logbook version 3 left version 2"},
  };
  for (const Case& c : cases) {
    const detail::Migration steps[] = {detail::logbook_migrations()[0],
                                       detail::logbook_migrations()[1], c.step};
    EXPECT_EQ(upgrade_with(db_, steps).error, refused(c.error));
    EXPECT_EQ(file_bytes(db_), before);
  }
  EXPECT_EQ(query_value(db_, "SELECT count(*) FROM sqlite_schema WHERE name = 'pilots'"), "0");
}

// Each case makes a file at the logbook's place that this program must not write to.
TEST_F(LogbookSchema, FilesThatAreNotOurCurrentLogbookAreRefusedUntouched) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"another program's database",
       [](const auto& path) {
         run_sql(path, "CREATE TABLE notes (text); INSERT INTO notes VALUES ('x');");
       },
       "not a logbook of this program; left as it is"},
      {"a flights table without our stamp",
       [](const auto& path) {
         run_sql(path, "CREATE TABLE flights (id); PRAGMA user_version = 1;");
       },
       "not a logbook of this program; left as it is"},
      {"our stamp without a version",
       [](const auto& path) {
         run_sql(path, "CREATE TABLE flights (id); PRAGMA application_id = 1095520071;");
       },
       "not a logbook of this program; left as it is"},
      {"a logbook from a newer version",
       [](const auto& path) {
         ASSERT_TRUE(add_flight(path, sample_flight("2024-05-01", "08:00:00")).ok());
         run_sql(path, "ALTER TABLE flights ADD COLUMN pilot TEXT; PRAGMA user_version = 3;");
       },
       "written by a newer version of this program (logbook version 3, this one knows 2); left "
       "as it is"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(db_);
    c.make(db_);
    const std::string before = file_bytes(db_);
    EXPECT_EQ(add_flight(db_, sample_flight("2024-05-02", "08:00:00")).error, refused(c.reason));
    const auto printed =
        testing::capture([&](std::FILE* out) { return print_logbook(db_, std::nullopt, out); });
    EXPECT_EQ(printed.result.error, refused(c.reason));
    EXPECT_EQ(printed.text, "");
    EXPECT_EQ(print_best(db_, stdout).error, refused(c.reason));
    EXPECT_EQ(file_bytes(db_), before);
  }
}

}  // namespace
}  // namespace logbook

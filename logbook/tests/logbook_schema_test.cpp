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

// Tests how a logbook file's schema version is set, raised and checked, through the public
// add_flight, print_logbook, print_best and recording_of_flight calls and through
// detail::begin_and_upgrade run directly with chosen migration lists. upgrade_with opens a
// database, runs the given steps and commits only when they all succeed. Tests snapshot the file
// with file_bytes before a refused or failed call and compare it after, to show that nothing was
// written. make_old_logbook builds files at versions 1 and 2 by applying only the first migrations
// and inserting rows with raw SQL. The application id is held as text because query_value returns
// every value as a string.
constexpr const char* kLogbookApplicationId = "1095520071";

// Runs begin_and_upgrade with the given steps and commits, as a later program version would.
Result upgrade_with(const std::filesystem::path& db_path,
                    std::span<const detail::Migration> steps) {
  std::string error;
  // When the open fails, error carries the reason and becomes the Result's message.
  detail::DatabaseHandle db = detail::open_database(db_path, true, error);
  if (!db) return {error};
  // COMMIT is issued only after a successful upgrade, so the transaction opened by
  // begin_and_upgrade is ended here. A failed result is returned unchanged and nothing is
  // committed.
  Result result = detail::begin_and_upgrade(db.get(), db_path, steps);
  if (result.ok() && detail::execute(db.get(), "COMMIT") != SQLITE_OK) {
    return {"commit failed"};
  }
  return result;
}

// Each test gets its own TempDir, so db_ starts absent. refused builds the message a call gives
// when it leaves a file alone: "logbook <path>: <reason>".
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
  // db_ is built from dir_, so dir_ must stay declared first, because members are initialised in
  // declaration order.
  std::filesystem::path db_ = dir_ / "logbook.sqlite";
};

TEST_F(LogbookSchema, ANewLogbookIsVersion3StampedAsOurs) {
  add(sample_flight("2024-05-01", "08:00:00"));
  EXPECT_EQ(query_value(db_, "PRAGMA user_version"), "3");
  EXPECT_EQ(query_value(db_, "PRAGMA application_id"), kLogbookApplicationId);
  // The exact column order is checked, including the three origin columns at the end.
  EXPECT_EQ(query_value(db_, "SELECT group_concat(name, ' ') FROM pragma_table_info('flights')"),
            "id date start_time programs ending ending_heading station "
            "touchdown_past_threshold_ft touchdown_off_centreline_ft "
            "touchdown_vertical_speed_fpm touchdown_airspeed_kt flight_time_s fuel_used_lb "
            "recording recording_digest origin origin_recording origin_cycle");
  EXPECT_EQ(query_value(db_, "SELECT count(*) FROM flights"), "1");
  // The logbook stays one file between flights: no journal is left behind.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "logbook.sqlite-journal"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "logbook.sqlite-wal"));
}

TEST_F(LogbookSchema, AnEmptyDatabaseBecomesALogbook) {
  // Creating and then dropping a table leaves a non-empty file that has no tables in it. The
  // logbook code must therefore accept it by its contents, not by its size.
  run_sql(db_, "CREATE TABLE scratch (a); DROP TABLE scratch;");
  ASSERT_GT(std::filesystem::file_size(db_), 0u);
  add(sample_flight("2024-05-01", "08:00:00"));
  EXPECT_EQ(query_value(db_, "PRAGMA user_version"), "3");
  EXPECT_EQ(query_value(db_, "SELECT count(*) FROM flights"), "1");
}

TEST_F(LogbookSchema, AnOlderLogbookIsUpgradedInOneTransactionKeepingItsFlights) {
  add(sample_flight("2024-05-01", "08:00:00"));
  add(sample_flight("2024-05-02", "08:00:00"));
  // This invented fourth step sets user_version itself. Its new column has a default, so existing
  // rows gain '' as remarks.
  const detail::Migration version4 = {
      4,
      "ALTER TABLE flights ADD COLUMN remarks TEXT NOT NULL DEFAULT '';"
      "CREATE TABLE pilots (name TEXT); PRAGMA user_version = 4;"};
  const auto ours = detail::logbook_migrations();
  // The file is already at version 3, so of these steps only version4 still has work to do on it.
  const detail::Migration steps[] = {ours[0], ours[1], ours[2], version4};
  const Result result = upgrade_with(db_, steps);
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(query_value(db_, "PRAGMA user_version"), "4");
  // Each old row shows as date, a slash and the empty default remarks, e.g. "2024-05-01/".
  EXPECT_EQ(query_value(db_, "SELECT group_concat(date || '/' || remarks, ' ') FROM flights"),
            "2024-05-01/ 2024-05-02/");

  // A new database takes every step at once.
  const std::filesystem::path fresh = dir_ / "fresh.sqlite";
  ASSERT_TRUE(upgrade_with(fresh, steps).ok());
  EXPECT_EQ(query_value(fresh, "PRAGMA user_version"), "4");
  // The fresh file is also stamped with the application id, not only given the tables.
  EXPECT_EQ(query_value(fresh, "PRAGMA application_id"), kLogbookApplicationId);
  EXPECT_EQ(query_value(fresh, "SELECT count(*) FROM pilots"), "0");
}

// A logbook as an older program left it: its schema steps up to `version`, and flights that
// use every ending word, a touchdown without figures, and a gap in the numbers where a flight
// was deleted by hand. Returns the rows as that program would read them.
std::vector<std::vector<std::string>> make_old_logbook(const std::filesystem::path& db_path,
                                                       int version) {
  const auto ours = detail::logbook_migrations();
  // first(version) keeps the leading migrations only, e.g. version 2 applies steps 1 and 2 and
  // leaves the file at user_version 2.
  EXPECT_TRUE(upgrade_with(db_path, ours.first(static_cast<std::size_t>(version))).ok());
  // recording_digest exists from version 2 on, so for version 1 both the column name and its
  // values are left out of the INSERT.
  const std::string digest_column = version >= 2 ? ", recording_digest" : "";
  const std::string digest = version >= 2 ? ", 'db699a5975e9652e'" : "";
  std::string values;
  int id = 0;
  for (std::string_view word : ending_words()) {
    // After 2 the id jumps to 5, so 3 and 4 are never used and form the hand-deleted gap.
    id += id == 2 ? 3 : 1;  // 1, 2, 5, 6, ...
    // Date and time end in id % 10, e.g. id 5 gives '2024-05-05' and '23:59:55'.
    values += std::string(values.empty() ? "" : ", ") + "(" + std::to_string(id) + ", '2024-05-0" +
              std::to_string(id % 10) + "', '23:59:5" + std::to_string(id % 10) +
              "', 'DEPART+SKYROUTE', '" + std::string(word) + "', 'HEADING " + std::to_string(id) +
              "', '112.8', 980.5, -12.5, -420, 128, 590.25, 4043, "
              "'/flights/" +
              std::to_string(id) + ".flight'" + digest + ")";
  }
  // Row 20 is a crash with an empty station and recording and all four touchdown figures NULL.
  values +=
      ", (20, '2024-06-01', '09:30:15', 'SKYROUTE', 'crash', 'CRASHED', '', NULL, NULL, NULL, "
      "NULL, 61, 200, ''" +
      digest + ")";
  run_sql(db_path,
          "INSERT INTO flights (id, date, start_time, programs, ending, ending_heading, station, "
          "touchdown_past_threshold_ft, touchdown_off_centreline_ft, "
          "touchdown_vertical_speed_fpm, touchdown_airspeed_kt, flight_time_s, fuel_used_lb, "
          "recording" +
              digest_column + ") VALUES " + values + ";");
  EXPECT_EQ(query_value(db_path, "PRAGMA user_version"), std::to_string(version));
  // The rows are ordered by id so they line up with the rows read after the upgrade.
  return testing::query_rows(db_path, "SELECT * FROM flights ORDER BY id");
}

// A logbook of version 1 or 2 is read as it is, and upgraded in place by the next flight logged:
// every flight keeps its number and every value, with no origin; the file then refuses an
// ending or an origin that is none of the words.
TEST_F(LogbookSchema, AnOlderLogbookIsReadAsItIsAndUpgradedByTheNextFlightLosingNoRow) {
  for (int version : {1, 2}) {
    SCOPED_TRACE("version " + std::to_string(version));
    std::filesystem::remove(db_);
    const auto old_rows = make_old_logbook(db_, version);
    // There is one row per ending word, plus the crash numbered 20.
    ASSERT_EQ(old_rows.size(), ending_words().size() + 1);
    // This snapshot lets the three reads below be shown to write nothing, not even an upgrade.
    const std::string before = file_bytes(db_);

    const auto table =
        testing::capture([&](std::FILE* out) { return print_logbook(db_, std::nullopt, out); });
    EXPECT_TRUE(table.result.ok()) << table.result.error;
    EXPECT_NE(table.text.find("  20 2024-06-01 09:30:15 crash"), std::string::npos) << table.text;
    const auto best = testing::capture([&](std::FILE* out) { return print_best(db_, out); });
    EXPECT_TRUE(best.result.ok()) << best.result.error;
    EXPECT_NE(best.text.find("112.8"), std::string::npos) << best.text;
    // Flight 5 is the first number after the gap.
    const RecordingLookup found = recording_of_flight(db_, 5);
    ASSERT_TRUE(found.ok()) << found.error;
    EXPECT_EQ(found.recording, "/flights/5.flight");
    EXPECT_EQ(found.recording_digest, version >= 2 ? "db699a5975e9652e" : "");
    EXPECT_EQ(file_bytes(db_), before) << "reading wrote to the logbook";

    FlightEntry taken_over = sample_flight("2024-06-02", "08:00:00");
    taken_over.origin = "taken over";
    taken_over.origin_recording = "0123456789abcdef";
    taken_over.origin_cycle = 0;
    std::int64_t id = 0;
    const Result added = add_flight(db_, taken_over, &id);
    ASSERT_TRUE(added.ok()) << added.error;
    // Ids 1, 2, 5 and up, and 20 exist, so the new flight is numbered 21 and the gap at 3 and 4
    // stays empty.
    EXPECT_EQ(id, 21) << "the next number follows the largest";
    EXPECT_EQ(query_value(db_, "PRAGMA user_version"), "3");
    EXPECT_EQ(query_value(db_, "PRAGMA integrity_check"), "ok");
    // Only these two schema objects remain, so the upgrade leaves no other table, index or trigger
    // behind.
    EXPECT_EQ(query_value(db_, "SELECT group_concat(name) FROM sqlite_schema"),
              "flights,flights_by_station");
    const auto rows = testing::query_rows(db_, "SELECT * FROM flights ORDER BY id");
    ASSERT_EQ(rows.size(), old_rows.size() + 1);
    for (std::size_t i = 0; i < old_rows.size(); ++i) {
      std::vector<std::string> expected = old_rows[i];
      // Version 1 rows had no digest column, so after the upgrade their digest reads as empty.
      if (version == 1) expected.push_back("");  // no digest
      // On upgraded rows origin and origin_recording read as '' and origin_cycle as NULL.
      expected.insert(expected.end(), {"", "", "NULL"});
      EXPECT_EQ(rows[i], expected);
    }
    // The last four columns of the new row are its digest followed by the three origin values set
    // above.
    EXPECT_EQ(
        std::vector<std::string>(rows.back().end() - 4, rows.back().end()),
        (std::vector<std::string>{"db699a5975e9652e", "taken over", "0123456789abcdef", "0"}));

    // What the file itself now refuses, whoever writes to it.
    const std::string insert =
        "INSERT INTO flights (date, start_time, programs, ending, ending_heading, station, "
        "flight_time_s, fuel_used_lb, recording, origin) VALUES ('2024-06-03', '08:00:00', "
        "'SKYROUTE', ";
    // A bare sqlite3 connection shows that the CHECKs live in the file itself: 'landed' is no
    // ending word and 'replay' is no origin word.
    for (const char* values : {"'landed', '', '', 1, 1, '', '')",
                               "'crash', '', '', 1, 1, '', "
                               "'replay')"}) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(db_.c_str(), &db), SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(db, (insert + values).c_str(), nullptr, nullptr, nullptr),
                SQLITE_CONSTRAINT)
          << values;
      sqlite3_close(db);
    }
    // The same insert with go-around and practice is accepted, so the two refusals above came only
    // from those values.
    run_sql(db_, insert + "'go-around', '', '', 1, 1, '', 'practice')");
    EXPECT_EQ(query_value(db_, "SELECT count(*) FROM flights"), std::to_string(rows.size() + 1));
  }
}

// A row the CHECK would refuse (written by hand, or by something else than this program) stops
// the upgrade: the next flight is not logged, and the logbook stays as it was, still readable.
TEST_F(LogbookSchema, AnUnknownEndingStopsTheUpgradeAndLeavesTheLogbookAsItWas) {
  make_old_logbook(db_, 2);
  // Two rows get words outside the list, but the error names only flight 6.
  run_sql(db_,
          "UPDATE flights SET ending = 'ended' WHERE id = 6; "
          "UPDATE flights SET ending = 'landed' WHERE id = 20;");
  const std::string before = file_bytes(db_);
  EXPECT_EQ(add_flight(db_, sample_flight("2024-06-02", "08:00:00")).error,
            refused("cannot upgrade to logbook version 3: flight 6 has the ending \"ended\", "
                    "which is none of success, crash, improper, go-around, minor-crash, "
                    "takeoff-failure, abort; left as it is"));
  EXPECT_EQ(file_bytes(db_), before);
  // The file stays at version 2 and can still be printed after the refusal.
  EXPECT_EQ(query_value(db_, "PRAGMA user_version"), "2");
  EXPECT_TRUE(print_logbook(db_, 1, stdout).ok());
}

// The words of the endings, as the README and the manual pages list them. A new word needs a new
// logbook version: a logbook keeps the CHECK it was built with.
TEST_F(LogbookSchema, TheEndingWordsAreTheDocumentedOnesAndEachIsLogged) {
  const std::vector<std::string_view> documented = {
      "success", "crash", "improper", "go-around", "minor-crash", "takeoff-failure", "abort"};
  EXPECT_EQ(std::vector<std::string_view>(ending_words().begin(), ending_words().end()),
            documented);
  for (std::string_view word : documented) {
    FlightEntry entry = sample_flight("2024-05-01", "08:00:00");
    entry.ending = word;
    add(entry);
  }
  // The subquery orders by id, because group_concat alone does not fix the order of its values.
  EXPECT_EQ(query_value(db_,
                        "SELECT group_concat(ending, ' ') FROM (SELECT ending FROM flights "
                        "ORDER BY id)"),
            "success crash improper go-around minor-crash takeoff-failure abort");
}

TEST_F(LogbookSchema, AFailingUpgradeStepLeavesTheLogbookAsItWas) {
  add(sample_flight("2024-05-01", "08:00:00"));
  const std::string before = file_bytes(db_);
  struct Case {
    detail::Migration step;
    std::string error;
  };
  // The cases are a step that fails part-way, a step that never sets user_version, and a step
  // whose third field is a query whose returned text becomes the refusal.
  const Case cases[] = {
      {{4,
        "CREATE TABLE pilots (name TEXT); ALTER TABLE nowhere ADD COLUMN x;"
        "PRAGMA user_version = 4;"},
       "cannot upgrade to logbook version 4: no such table: nowhere"},
      {{4, "CREATE TABLE pilots (name TEXT);"}, "upgrade step to logbook version 4 left version 3"},
      {{4, "CREATE TABLE pilots (name TEXT); PRAGMA user_version = 4;",
        "SELECT 'flight ' || id || ' is in the way' FROM flights WHERE date > '2024'"},
       "cannot upgrade to logbook version 4: flight 1 is in the way; left as it is"},
  };
  for (const Case& c : cases) {
    const auto ours = detail::logbook_migrations();
    const detail::Migration steps[] = {ours[0], ours[1], ours[2], c.step};
    EXPECT_EQ(upgrade_with(db_, steps).error, refused(c.error));
    // Every failing case leaves the file byte-for-byte as it was before the upgrade began.
    EXPECT_EQ(file_bytes(db_), before);
  }
  // The pilots table, created before each failure, was rolled back with the rest of the step.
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
         // A user_version without our application id is still refused.
         run_sql(path, "CREATE TABLE flights (id); PRAGMA user_version = 1;");
       },
       "not a logbook of this program; left as it is"},
      {"our stamp without a version",
       [](const auto& path) {
         // The application id with user_version left at 0 is refused as well.
         run_sql(path, "CREATE TABLE flights (id); PRAGMA application_id = 1095520071;");
       },
       "not a logbook of this program; left as it is"},
      {"a logbook from a newer version",
       [](const auto& path) {
         ASSERT_TRUE(add_flight(path, sample_flight("2024-05-01", "08:00:00")).ok());
         // Version 4 is above the 3 this program knows, so the file must be refused and not
         // downgraded.
         run_sql(path, "ALTER TABLE flights ADD COLUMN pilot TEXT; PRAGMA user_version = 4;");
       },
       "written by a newer version of this program (logbook version 4, this one knows 3); left "
       "as it is"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(db_);
    c.make(db_);
    const std::string before = file_bytes(db_);
    // add_flight, print_logbook and print_best all give the same refusal, and none of them prints
    // anything or changes the file.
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

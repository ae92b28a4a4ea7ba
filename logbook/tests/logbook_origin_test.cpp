// Flights that were not flown whole (a practice approach, a flight taken over from a replay, a
// demonstration taken over): --logbook marks them, and the best landings leave them out.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "logbook/logbook.h"
#include "logbook/tests/test_support.h"

namespace logbook {
namespace {

using testing::capture;
using testing::sample_flight;
using testing::TempDir;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The printed row of the flight that began at `start_time`.
std::string row_of(const std::string& table, const std::string& start_time) {
  for (const std::string& line : lines_of(table)) {
    if (line.find(" " + start_time + " ") != std::string::npos) return line;
  }
  return "";
}

class LogbookOrigin : public ::testing::Test {
 protected:
  void add(FlightEntry entry, const std::string& origin, double past_threshold_ft) {
    entry.origin = origin;
    if (!origin.empty()) {
      entry.origin_recording = "5e0a6b7c8d9e0f11";
      entry.origin_cycle = 310;
    }
    entry.touchdown_past_threshold_ft = past_threshold_ft;
    entry.touchdown_off_centreline_ft = 0;
    const Result result = add_flight(db_, entry);
    ASSERT_TRUE(result.ok()) << result.error;
  }

  TempDir dir_;
  std::filesystem::path db_ = dir_ / "airliner" / "logbook.sqlite";
};

TEST_F(LogbookOrigin, FlightsNotFlownWholeAreMarkedAndLeftOutOfTheBest) {
  // At 112.8 the practice landing and the taken-over one are nearer the aim point (750 ft past
  // the threshold) than the one flown whole; at 115.9 only a taken-over flight landed.
  add(sample_flight("2026-12-01", "08:00:01"), "", 1250);
  add(sample_flight("2026-12-02", "08:00:02"), "practice", 760);
  add(sample_flight("2026-12-03", "08:00:03"), "taken over", 750);
  FlightEntry elsewhere = sample_flight("2026-12-04", "08:00:04");
  elsewhere.station = "115.9";
  add(elsewhere, "taken over", 900);
  FlightEntry crash = sample_flight("2026-12-05", "08:00:05");
  crash.ending = "takeoff-failure";
  add(crash, "demo", 0);

  const auto table = capture([&](std::FILE* out) { return print_logbook(db_, std::nullopt, out); });
  ASSERT_TRUE(table.result.ok()) << table.result.error;
  const struct {
    const char* start;
    const char* ending_cell;  // the ENDING column, 15 wide, and the blank after it
  } kRows[] = {
      {"08:00:01", " success         112.8"}, {"08:00:02", " success       P 112.8"},
      {"08:00:03", " success       T 112.8"}, {"08:00:04", " success       T 115.9"},
      {"08:00:05", " takeoff-failu D 112.8"},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.start);
    const std::string line = row_of(table.text, row.start);
    EXPECT_NE(line.find(row.ending_cell), std::string::npos) << table.text;
  }
  EXPECT_NE(table.text.find("P practice approach, T taken"), std::string::npos) << table.text;
  for (const std::string& line : lines_of(table.text)) EXPECT_LE(line.size(), 79u) << line;

  const auto best = capture([&](std::FILE* out) { return print_best(db_, out); });
  ASSERT_TRUE(best.result.ok()) << best.result.error;
  const std::string best_row = row_of(best.text, "08:00:01");
  EXPECT_EQ(best_row.rfind("112.8 2026-12-01 08:00:01     1250", 0), 0u) << best.text;
  EXPECT_EQ(row_of(best.text, "08:00:02"), "") << best.text;
  EXPECT_EQ(best.text.find("115.9"), std::string::npos) << best.text;
  // The landing count of a station is of the landings that compete.
  EXPECT_EQ(best_row.substr(best_row.size() - 1), "1") << best.text;
  EXPECT_NE(best.text.find("Not counted: 3 landings not flown whole"), std::string::npos)
      << best.text;
}

TEST_F(LogbookOrigin, OnlyFlightsFlownWholeSayNothingOfOrigins) {
  add(sample_flight("2026-12-01", "08:00:01"), "", 1250);
  const auto table = capture([&](std::FILE* out) { return print_logbook(db_, std::nullopt, out); });
  EXPECT_EQ(table.text.find("Not flown whole"), std::string::npos) << table.text;
  const auto best = capture([&](std::FILE* out) { return print_best(db_, out); });
  EXPECT_EQ(best.text.find("Not counted"), std::string::npos) << best.text;
}

TEST_F(LogbookOrigin, WithOnlyPracticeLandingsTheBestSaysWhatItLeftOut) {
  add(sample_flight("2026-12-02", "08:00:02"), "practice", 760);
  const auto best = capture([&](std::FILE* out) { return print_best(db_, out); });
  EXPECT_NE(best.text.find("No successful landing logged yet.\nNot counted: 1 landing not"),
            std::string::npos)
      << best.text;
}

}  // namespace
}  // namespace logbook

#include "app/status_lines.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "coach/coach.h"
#include "coach/setting.h"
#include "logbook/logbook.h"

namespace app {

namespace {

// The flights in the logbook; 0 when there is none or it cannot be read (the coach is then
// on, as for a first flight). Opened read-only: nothing is created or changed.
int logged_flights() {
  const logbook::PathResult path = logbook::default_logbook_path();
  if (!path.ok() || !std::filesystem::exists(path.path)) return 0;
  sqlite3* db = nullptr;
  int count = 0;
  if (sqlite3_open_v2(path.path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM flights", -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      count = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return count;
}

// The coach: in the terminal, on for the first flights in the logbook or as the user last
// chose with H, and H's choice is kept. Headless it starts off and H's choice is not kept: the
// driver is no person learning to fly.
coach::Coach& the_coach(const Options& options) {
  static coach::Coach coach = [&] {
    if (options.headless) return coach::Coach(false, std::nullopt);
    const auto path = coach::choice_path();
    std::optional<bool> stored;
    if (path) {
      std::string problem;
      stored = coach::read_choice(*path, problem);
      if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
    }
    return coach::Coach(coach::on_at_start(stored, logged_flights()), path);
  }();
  return coach;
}

}  // namespace

std::vector<console::StatusLine*> status_lines(const Options& options) {
  return {&the_coach(options)};
}

}  // namespace app

// The logbook: one row per flight in an SQLite database, printed as tables.
//
// Every function returns its outcome instead of throwing; a failure is one line of text that
// names the database and what went wrong, so a caller can show it after the flight and carry on.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "skyroute/approach/ending.h"

namespace logbook {

// The ending code of a successful flight; only these landings compete for the best at a station.
inline constexpr std::string_view kSuccessEnding =
    skyroute::logbook_word(skyroute::Ending::kCameToRest);

// One flight, as it is stored. Texts are stored exactly as given.
struct FlightEntry {
  std::string date;            // day the flight started, "YYYY-MM-DD"
  std::string start_time;      // time of day the flight started, "HH:MM:SS"
  std::string programs;        // programs flown: "DEPART", "SKYROUTE" or "DEPART+SKYROUTE"
  std::string ending;          // short ending code: skyroute::logbook_word of the ending
  std::string ending_heading;  // the ending's heading text as the screen showed it
  std::string station;         // frequency text of the station landed at, "" when none
  std::optional<double> touchdown_past_threshold_ft;   // ft beyond the threshold, < 0 short of it
  std::optional<double> touchdown_off_centreline_ft;   // ft from the centreline, > 0 right of it
  std::optional<double> touchdown_vertical_speed_fpm;  // ft/min at touchdown, < 0 descending
  std::optional<double> touchdown_airspeed_kt;         // kt at touchdown
  double flight_time_s = 0.0;  // s from the start of the flight to its ending
  double fuel_used_lb = 0.0;   // lb burnt during the flight
  std::string recording;       // file name of the flight's recording, "" when none
  // The digest of the recording's last screen, as its end record holds it: 16 lower-case
  // hexadecimal digits; "" when unknown (flights logged before logbook version 2).
  std::string recording_digest;
  // Where the flight came from (logbook version 3; flights logged before have the defaults):
  // "" flown from a start of its own, "practice" a practice approach, "taken over" taken over
  // from a replay, "demo" a demonstration. For a flight taken from a recording, the digest of
  // that recording's last screen (as recording_digest) and the cycle it was taken at.
  std::string origin;
  std::string origin_recording;              // 16 lower-case hexadecimal digits, "" when none
  std::optional<std::int64_t> origin_cycle;  // 0 or more; absent when none

  friend bool operator==(const FlightEntry&, const FlightEntry&) = default;
};

// Every word `ending` can hold, each kind of ending once, in the order of skyroute::Ending.
// The logbook refuses any other (from version 3 a CHECK in the file does too).
std::span<const std::string_view> ending_words() noexcept;

// Every word `origin` can hold.
inline constexpr std::string_view kOrigins[] = {"", "practice", "taken over", "demo"};

// Outcome of an operation: ok, or one line saying what failed.
struct [[nodiscard]] Result {
  std::string error;  // empty when the operation succeeded
  bool ok() const { return error.empty(); }
};

struct [[nodiscard]] PathResult {
  std::filesystem::path path;  // valid when error is empty
  std::string error;           // empty when path was found
  bool ok() const { return error.empty(); }
};

// $XDG_DATA_HOME/airliner/logbook.sqlite; an unset, empty or relative XDG_DATA_HOME is ignored
// in favour of $HOME/.local/share. Without a usable HOME the result is an error.
PathResult default_logbook_path() noexcept;

// Adds one flight, creating the folders (mode 0700) and the database when they are missing and
// upgrading an older logbook first. A file that is not a logbook this program understands
// (corrupt, foreign, or from a newer version) is reported and left exactly as it is.
// `id`, when given, receives the flight's number in the table (see recording_of_flight).
Result add_flight(const std::filesystem::path& db_path, const FlightEntry& entry,
                  std::int64_t* id = nullptr) noexcept;

struct [[nodiscard]] FlightRead {
  FlightEntry entry;  // valid when error is empty
  std::string error;  // empty when the flight was found
  bool ok() const { return error.empty(); }
};

// The flight numbered id, as it was logged. Opens the database read-only, as printing does; a
// logbook of an older version is read as it is, the columns it lacks reading as their defaults.
// A missing logbook and an unknown number are each an error of one line.
FlightRead read_flight(const std::filesystem::path& db_path, std::int64_t id) noexcept;

// Prints the flights as a table of at most 80 columns, newest first; last_n limits it to the
// most recent ones (it must be 1 or more). A missing logbook prints one line and is no error.
// Each row starts with the flight's number, its row id, which later flights never change; a
// number of more than four digits widens the table rather than being cut. Opens the database
// read-only: printing never writes or creates anything.
Result print_logbook(const std::filesystem::path& db_path, std::optional<int> last_n,
                     std::FILE* out) noexcept;

struct [[nodiscard]] RecordingLookup {
  std::filesystem::path recording;  // as it was logged; valid when error is empty
  std::string error;                // empty when the flight and its recording were found
  // What tells the flight's recording from another file under the same name: the flight's date
  // and start time, which the recording's start line repeats, and its recording_digest ("" for
  // a flight logged before logbook version 2, whose recording can only be trusted).
  std::string date, start_time, recording_digest;
  bool ok() const { return error.empty(); }
};

// The recording of the flight numbered id in the table print_logbook shows. Opens the database
// read-only, as printing does, with the same checks that it is a logbook this program reads.
// A missing logbook, an unknown number and a flight logged without a recording are each an
// error of one line; the recording file itself is not opened.
RecordingLookup recording_of_flight(const std::filesystem::path& db_path, std::int64_t id) noexcept;

// How many flights the logbook holds: 0 when there is none, or it cannot be read (this is no
// error: nothing is said). Opens the database read-only, as printing does.
int flights_logged(const std::filesystem::path& db_path) noexcept;

// Prints the best landing at each ILS station: among successful flights, the touchdown closest
// to the aim point; equal distances go to the lesser sink rate, then to the earlier flight.
Result print_best(const std::filesystem::path& db_path, std::FILE* out) noexcept;

}  // namespace logbook

#pragma once
// The flight recorder, the replay and the logbook as a flight uses them: a terminal flight is
// recorded under $XDG_DATA_HOME/airliner/flights/ unless told otherwise, every recorded
// flight that reaches an ending gets a row in the logbook, and a replay is checked against the
// last screen it recorded.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "logbook/logbook.h"
#include "recorder/recording.h"
#include "recorder/tally.h"

namespace recorder {

// Where the controls pass from a replay to the pilot (see console::Takeover): at a cycle of a
// program, or where a recording cut short runs out. In a terminal replay the T key takes them
// at any cycle as well.
struct TakeAt {
  enum class Where { kCycle, kEnd };
  Where where = Where::kEnd;
  std::string program;     // kCycle: "depart" or "skyroute"; "" for the recording's first
  std::int64_t cycle = 0;  // kCycle: the first cycle the pilot flies (1 or more)

  static TakeAt at_end() { return {}; }
  static TakeAt at_cycle(std::int64_t cycle, std::string program = "") {
    return {Where::kCycle, std::move(program), cycle};
  }
};

// "end", "CYCLE" or "PROGRAM:CYCLE" (as --take-at takes it); nothing when it is none of them.
std::optional<TakeAt> parse_take_at(std::string_view text);

// Where a flight came from, for its logbook row.
struct Origin {
  std::string kind;              // "taken over", "practice", "demo" (see logbook::kOrigins)
  std::string recording_digest;  // of the recording it was taken from (Recording::digest)
  std::int64_t cycle = 0;        // the first cycle flown, of the program that was taken over
};

// Origin as one argument of a hand-over, "CYCLE,KIND,DIGEST", and back (nothing when the
// text is not of that form).
std::string origin_argument(const Origin& origin);
std::optional<Origin> parse_origin(std::string_view text);

// What the command line asks of the recorder, and what a hand-over passes on.
struct Settings {
  std::string record_path;                   // --record FILE
  bool no_record = false;                    // --no-record
  std::string record_continue_path;          // the recording a hand-over goes on with
  std::optional<FlightSoFar> flight_so_far;  // the logbook's figures a hand-over goes on with
  std::string replay_path;                   // --replay FILE
  // The program the replay begins with: "" the recording's first, else the records before this
  // program's start are left out (SKYROUTE's part of a whole flight replays on its own, since
  // nothing but the clock passes at the hand-over).
  std::string replay_program;
  std::optional<long long> retry;  // --retry N: the logbook's flight N, from before the gate
  // The replay may be taken over (the T key); with take_at it is, there. The new flight is
  // recorded as a flight of its own: at record_path when given, else as a terminal flight is.
  bool replay_takeover = true;
  std::optional<TakeAt> take_at;  // --take-at
  // What the logbook row of a taken-over flight says it is ("taken over" when empty); a
  // practice start or a demonstration sets its own word.
  std::string origin_kind;
  // A hand-over after a takeover: where the flight came from (its logbook row says so).
  std::optional<Origin> origin_continue;
};

// What the logbook keeps of a finished flight, taken from the program that ended it.
struct FlightSummary {
  std::string ending;   // skyroute::logbook_word of the ending
  std::string heading;  // the ending's heading as the screen shows it
  std::string station;  // frequency of the station landed at, "" when none
  std::optional<double> past_threshold_ft, off_centreline_ft, vertical_speed_fpm, airspeed_kt;
  double fuel_used_lb = 0;  // burnt by the program that ended the flight
};

// Fills in the summary of the flight the program has ended.
using Summarize = void (*)(FlightSummary& summary);

class Services : public console::Takeover {
 public:
  ~Services() override;
  // Before a front end is chosen: reads a replay (its pace becomes `pace`). Returns -1 to go
  // on, or the exit status to end with (a recording that cannot be read: 2, after one line on
  // standard error; the terminal has not been touched).
  int prepare(const Settings& settings, int& pace, std::string_view program);
  // Before the first program starts: the recording or the replay attached to `console`, for a
  // flight at `pace` flown headless or at a terminal. Returns -1 to go on, or the exit status
  // to end with.
  int begin(const Settings& settings, bool headless, int pace, console::Console& console);
  // A program has ended or handed over: the recording's end record, the replay's check.
  void program_done(console::Console& console);
  // The flight is over and the terminal given back: the logbook row (`summarize` tells the
  // ending of the program that ended the flight; null: nothing), and what went wrong on the
  // way (one line each on standard error). Returns the exit status.
  int finish(console::Console& console, Summarize summarize, int status);
  // The arguments that carry the recording and the logbook's figures over to the next program
  // of a hand-over.
  std::vector<std::string> hand_over_args();

  // The takeover of a replay (console::Takeover): the new flight's recording begins with the
  // replay's records read so far, then a "taken" record, then what the pilot does.
  bool due(std::string_view program, std::int64_t cycle) override;
  bool at_end() const override;
  console::JournalSink* take(std::string_view program, std::int64_t cycle) override;
  // Whether the controls have been taken (the flight is now recorded and logged as its own).
  bool taken() const { return taken_; }
  const std::optional<Origin>& origin() const { return origin_; }

 private:
  // Opens a new recording at --record's file, else in the flights' folder (`error` says why
  // when it cannot be opened, and writer_ stays null); false when there is no folder at all.
  bool open_recording(const Settings& settings, bool headless, std::string& error);
  // The recording (and the tally) hear the console from here on.
  void attach_journal(console::Console& console);
  // One line on standard error, named after the program.
  void say(const std::string& what) const;
  // The flight's row in the logbook: its number there, or nothing after saying why not.
  std::optional<std::int64_t> log_flight(const FlightSummary& summary);
  // The recording's path made absolute, so that it is found from wherever it is asked for.
  std::filesystem::path recording_path() const;

  std::string program_;
  // A recorded flight is tallied, and logged at its end, from its start on: also when its
  // recording fails to be written, or to be opened again after a hand-over.
  bool tallying_ = false;
  Tally tally_;
  std::filesystem::path recording_;  // the flight's recording, as it was named
  std::unique_ptr<Writer> writer_;   // null when the recording could not be opened
  std::unique_ptr<TallyingJournal> journal_;
  std::uint64_t last_digest_ = 0;  // of the last screen of the program that ended last
  std::unique_ptr<Replay> replay_;
  std::string replay_path_;
  std::string replay_problem_;  // why the replay did not end as recorded
  bool in_terminal_ = false;    // flown at a terminal, not headless
  Settings settings_;           // as begin() was given them, for a takeover
  int pace_ = 1;
  bool taken_ = false;
  std::optional<Origin> origin_;
};

// `text` as one word of a POSIX shell, to be pasted back: between single quotes, each quote
// of its own closed, escaped and reopened.
std::string shell_quoted(const std::string& text);
// The same, left as it is when the shell reads it back unchanged anyway.
std::string shell_word(const std::string& text);

// How the user's shell starts the program `name` installed in `directory` (the running
// program's): the bare name when the first `name` in `path_env` (a PATH) is that very file,
// else its path as one shell word (after scripts/play, or a program started by its path). The
// bare name when `directory` is unknown or holds no `name`.
std::string command_for(const std::string& name, const std::optional<std::string>& directory,
                        const std::string& path_env);

// The lines printed under the debrief at a terminal, "" for none: the landing report's command
// after a touchdown, and after a flight that reached the approach gate the command that flies
// that approach again, on one line when both fit 79 columns. `skyroute` is how to start it
// (command_for), `recording` the recording's path as a shell word ("" when it is not whole),
// `logged` the flight's number in the logbook.
std::string after_the_flight(const FlightSummary& summary, std::optional<std::int64_t> logged,
                             const std::string& skyroute, const std::string& recording);

}  // namespace recorder

#pragma once
// The flight recorder, the replay and the logbook as the executables plug them into the
// console: a terminal flight is recorded under $XDG_DATA_HOME/airliner/flights/ unless told
// otherwise, every recorded flight that reaches an ending gets a row in the logbook, and a
// replay is checked against the last screen it recorded.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "console/app.h"
#include "logbook/logbook.h"
#include "recorder/recording.h"
#include "recorder/tally.h"

namespace recorder {

class Services : public console::FlightServices {
 public:
  ~Services() override;
  int prepare(console::Options& options, std::string_view program) override;
  int begin(const console::Options& options, console::Console& console) override;
  void program_done(console::Console& console) override;
  int finish(console::Console& console, const console::Program& last, int status) override;
  std::vector<std::string> hand_over_args() override;
  void flush_from_signal() noexcept override;
  int print_logbook(std::string_view program, std::optional<int> last) override;
  int print_best(std::string_view program) override;

 private:
  // One line on standard error, named after the program.
  void say(const std::string& what) const;
  // The flight's row in the logbook: its number there, or nothing after saying why not.
  std::optional<std::int64_t> log_flight(const console::FlightSummary& summary);
  // The recording's path made absolute, so that it is found from wherever it is asked for.
  std::filesystem::path recording_path() const;
  // Prints from the logbook at its usual place; the exit status.
  int print_with(const std::function<logbook::Result(const std::filesystem::path&)>& print) const;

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
};

// `text` as one word of a POSIX shell, to be pasted back: between single quotes, each quote
// of its own closed, escaped and reopened.
std::string shell_quoted(const std::string& text);

}  // namespace recorder

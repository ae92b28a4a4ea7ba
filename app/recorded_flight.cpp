/*
 * Adapts the recorder's services to the run loop's FlightServices, unpacking from the options what
 * each call needs: the recording settings, the pace and the headless flag. Every method forwards
 * to services_ except replay_begins_with, which loads the replay itself to read its first record.
 */
#include "app/recorded_flight.h"

#include "recorder/recording.h"

namespace app {

int RecordedFlight::prepare(Options& options, std::string_view program) {
  return services_.prepare(options.recording, options.pace, program);
}

std::string RecordedFlight::replay_begins_with(const Options& options) {
  if (options.recording.replay_path.empty()) return {};
  std::string error;
  // A recording that fails to load or is empty gives "", and prepare later reports why.
  const auto recording = recorder::load(options.recording.replay_path, error);
  if (!recording || recording->records.empty()) return {};
  const recorder::Record& first = recording->records.front();
  return first.kind == recorder::Record::kProgram ? first.text : std::string();
}

int RecordedFlight::begin(const Options& options, console::Console& console) {
  return services_.begin(options.recording, options.headless, options.pace, console);
}

void RecordedFlight::program_done(console::Console& console) {
  services_.program_done(console);
}

int RecordedFlight::finish(console::Console& console, const Program& last, int status) {
  return services_.finish(console, last.summarize, status);
}

std::vector<std::string> RecordedFlight::hand_over_args() {
  return services_.hand_over_args();
}

}  // namespace app

#include "app/recorded_flight.h"

namespace app {

int RecordedFlight::prepare(Options& options, std::string_view program) {
  return services_.prepare(options.recording, options.pace, program);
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

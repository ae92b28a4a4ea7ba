#pragma once
// The flight recorder, the replay and the logbook plugged into the run loop.

#include "app/flight_services.h"
#include "recorder/services.h"

namespace app {

class RecordedFlight : public FlightServices {
 public:
  int prepare(Options& options, std::string_view program) override;
  std::string replay_begins_with(const Options& options) override;
  int begin(const Options& options, console::Console& console) override;
  void program_done(console::Console& console) override;
  int finish(console::Console& console, const Program& last, int status) override;
  std::vector<std::string> hand_over_args() override;

 private:
  recorder::Services services_;
};

}  // namespace app

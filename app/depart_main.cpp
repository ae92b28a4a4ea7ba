#include <array>

#include "app/programs.h"
#include "app/recorded_flight.h"
#include "app/run.h"

int main(int argc, char** argv) {
  // DEPART hands over to SKYROUTE; headless, the hand-over stays in this process.
  const std::array programs{app::depart_program(), app::skyroute_program()};
  app::RecordedFlight services;
  return app::run_main(argc, argv, programs, &services);
}

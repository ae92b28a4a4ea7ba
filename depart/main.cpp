#include <array>

#include "help/programs.h"
#include "recorder/services.h"

int main(int argc, char** argv) {
  // DEPART hands over to SKYROUTE; headless, the hand-over stays in this process.
  const std::array programs{help::depart_program(), help::skyroute_program()};
  recorder::Services services;
  return console::run_main(argc, argv, programs, &services);
}

#include <array>

#include "depart/depart.h"
#include "skyroute/skyroute.h"

int main(int argc, char** argv) {
  const std::array programs{depart::kProgram, skyroute::kProgram};
  return console::run_main(argc, argv, programs);
}

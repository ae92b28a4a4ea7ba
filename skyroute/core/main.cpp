#include <array>

#include "skyroute/skyroute.h"

int main(int argc, char** argv) {
  const std::array programs{skyroute::kProgram};
  return console::run_main(argc, argv, programs);
}

#include "help/programs.h"

#include "depart/depart.h"
#include "help/help.h"
#include "skyroute/core/state.h"
#include "skyroute/skyroute.h"

namespace help {

console::Program depart_program() {
  console::Program program = depart::kProgram;
  program.help = [] { return depart_help(); };
  return program;
}

console::Program skyroute_program() {
  console::Program program = skyroute::kProgram;
  // The pages follow the phase: the cruise until the approach is captured, then the final
  // approach and landing.
  program.help = [] { return skyroute_help(skyroute::state().approach_mode == 1.0f); };
  return program;
}

}  // namespace help

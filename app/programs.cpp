#include "app/programs.h"

#include "app/summary.h"
#include "depart/depart.h"
#include "help/help.h"
#include "skyroute/core/state.h"
#include "skyroute/skyroute.h"

namespace app {

Program depart_program() {
  Program program{depart::kProgram};
  program.help = [] { return help::depart_help(); };
  program.summarize = summarize_depart;
  return program;
}

Program skyroute_program() {
  Program program{skyroute::kProgram};
  // The pages follow the phase: the cruise until the approach is captured, then the final
  // approach and landing.
  program.help = [] { return help::skyroute_help(skyroute::state().approach_mode == 1.0f); };
  program.summarize = summarize_skyroute;
  return program;
}

}  // namespace app

#include "skyroute/approach/debrief.h"

#include "skyroute/core/state.h"

namespace skyroute {

// Placeholder until the debrief screens are built: ends the program.
void debrief() { con().end_program(); }

}  // namespace skyroute

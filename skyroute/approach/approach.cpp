#include "skyroute/approach/approach.h"

namespace skyroute {

// Placeholder until this step is built.
void approach_step() {}

}  // namespace skyroute

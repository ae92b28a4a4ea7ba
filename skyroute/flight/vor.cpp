#include "skyroute/flight/vor.h"

namespace skyroute {

// Placeholder until this step is built.
void vor_step() {}

}  // namespace skyroute

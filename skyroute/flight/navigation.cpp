#include "skyroute/flight/navigation.h"

namespace skyroute {

// Placeholder until this step is built.
void navigation_step() {}

}  // namespace skyroute

#include "skyroute/approach/touchdown.h"

namespace skyroute {

// Placeholder until this step is built.
void end_of_flight_tests() {}

}  // namespace skyroute

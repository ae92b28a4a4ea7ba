#pragma once
// Program start and end for both executables: the command line, the choice of front end, the
// programs run one after the other, and the hand-over from one program to the next.

#include <span>

#include "app/flight_services.h"
#include "app/program.h"

namespace app {

// Runs programs[0] with the options of the command line. The other entries are programs it
// may hand over to (headless, in the same process; in a terminal the executable is started).
// `services` may be null.
int run_main(int argc, char** argv, std::span<const Program> programs,
             FlightServices* services = nullptr);

}  // namespace app

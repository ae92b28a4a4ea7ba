#pragma once
// The two programs as the executables start them: each with its help pages for the present
// moment of the flight and its summary for the logbook.

#include "app/program.h"

namespace app {

Program depart_program();
Program skyroute_program();

}  // namespace app

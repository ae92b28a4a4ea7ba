#pragma once
// The two programs as the executables start them: each with its help pages for the present
// moment of the flight.

#include "console/app.h"

namespace help {

console::Program depart_program();
console::Program skyroute_program();

}  // namespace help

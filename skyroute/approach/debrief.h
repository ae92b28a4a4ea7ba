#pragma once

namespace skyroute {

// Prints the screen of end_cause and ends the program.
void debrief();

}  // namespace skyroute

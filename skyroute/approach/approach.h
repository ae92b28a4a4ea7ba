#pragma once

namespace skyroute {

// One final-approach cycle in the runway frame.
void approach_step();

}  // namespace skyroute

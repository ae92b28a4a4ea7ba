#pragma once

namespace skyroute {

// Advances the OMEGA position over the elapsed time (cruise only).
void navigation_step();

}  // namespace skyroute

#pragma once

namespace skyroute {

// Runs the VOR receiver, the DME and the approach gate and capture (cruise only).
void vor_step();

}  // namespace skyroute

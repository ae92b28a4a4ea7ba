/*
 * Binds the console before any step draws, then runs start-up and the takeoff cycle in turn.
 */
#include "depart/depart.h"

#include "depart/cycle.h"
#include "depart/start_up.h"
#include "depart/state.h"

namespace depart {

void run(console::Console& console) {
  bind_console(console);
  start_up();
  run_takeoff_cycle();
}

}  // namespace depart

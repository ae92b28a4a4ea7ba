#include "skyroute/skyroute.h"

#include "skyroute/core/cycle.h"
#include "skyroute/core/startup.h"
#include "skyroute/core/state.h"

namespace skyroute {

// The console is bound first because start-up and every cycle draw through con().
void run(console::Console& console) {
  bind_console(console);
  start_up();
  main_cycle();
}

}  // namespace skyroute

/*
 * Keeps the one State and the console the steps draw on; bind_console must run before any con()
 * call.
 */
#include "skyroute/core/state.h"

#include <cassert>

namespace skyroute {

namespace {
State the_state;
console::Console* the_console = nullptr;
}  // namespace

State& state() {
  return the_state;
}

console::Console& con() {
  assert(the_console != nullptr && "no console bound");
  return *the_console;
}

void bind_console(console::Console& console) {
  // Only the address is kept: the console must outlive every later con() call.
  the_console = &console;
}

}  // namespace skyroute

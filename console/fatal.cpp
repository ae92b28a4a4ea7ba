/*
 * Holds two process-wide hooks, an exit flush and a fatal hook, each unset until registered. A
 * fatal error runs the flush first, then the hook, then writes the message to standard error and
 * aborts.
 */
#include "console/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace console {

namespace {
FatalHook fatal_hook = nullptr;
}  // namespace

ExitFlush exit_flush = nullptr;

void set_exit_flush(ExitFlush flush) {
  exit_flush = flush;
}

void run_exit_flush() noexcept {
  if (exit_flush != nullptr) exit_flush();
}

void set_fatal_hook(FatalHook hook) {
  fatal_hook = hook;
}

void run_fatal_hook() {
  FatalHook hook = fatal_hook;
  fatal_hook = nullptr;  // once only, also when the hook itself fails
  if (hook != nullptr) hook();
}

void fatal(const char* message) {
  run_exit_flush();
  run_fatal_hook();
  std::fprintf(stderr, "%s\n", message);
  std::abort();
}

}  // namespace console

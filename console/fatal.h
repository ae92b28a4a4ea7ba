#pragma once
// Programming errors (a screen position off the screen, drawing after the program ended) stop
// the process at once. The front end registers a hook that gives the terminal back first, so
// the message is readable and the shell usable.

namespace console {

using FatalHook = void (*)();

void set_fatal_hook(FatalHook hook);

// Runs the hook, writes the message to standard error and aborts.
[[noreturn]] void fatal(const char* message);

// Runs the hook, if any; safe to call from a signal handler that is about to end the process.
void run_fatal_hook();

// What must be written out before the process ends however it ends (the flight recording):
// run at a normal end, an ending signal and a crash, so it must be async-signal-safe.
using ExitFlush = void (*)() noexcept;
void set_exit_flush(ExitFlush flush);
void run_exit_flush() noexcept;

}  // namespace console

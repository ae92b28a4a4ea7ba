#pragma once
// The terminal front end's signals. The signals that end the program (Ctrl-C, kill, hangup,
// quit) and Ctrl-Z only leave a note: the front end acts on it in its waits, the only moments
// they are let in, so that one arriving just before a wait cannot be missed until the wait's
// end. A crash gives the terminal back before the process dies, so the shell stays usable.

#include <signal.h>

namespace console {

// Installs the handlers and keeps the signals out until a wait lets them in. Called before
// curses starts, which then leaves Ctrl-Z to us.
void install_signal_handlers();

// The signal that is to end the program, 0 while none has come.
int pending_signal();
// Whether Ctrl-Z has been pressed since the last stop_process().
bool stop_pending();
// Stops the process for real (Ctrl-Z's default action, let in for this moment only) and
// returns once it is continued (fg).
void stop_process();

// The signal mask of the waits: the mask the program started with, the signals above let in.
const sigset_t* mask_while_waiting();
// Lets the signals above in, as the waits do, for the next program of a hand-over...
void let_signals_in();
// ...and keeps them out again when it could not be started.
void keep_signals_out();

// Ends the process by `signal_number`, as its default action would (the terminal already
// given back).
[[noreturn]] void end_by_signal(int signal_number);

// What a crash needs to give the terminal back with async-signal-safe calls only (it may have
// happened inside malloc or stdio, where curses' own endwin() could deadlock): the terminal's
// modes before curses takes it, then the sequences that end the program's modes, and whether
// the terminal is in the program's modes.
void save_terminal_modes();
void save_reset_sequences();
void set_terminal_taken(bool taken);

}  // namespace console

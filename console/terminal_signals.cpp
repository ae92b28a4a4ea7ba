#include "console/terminal_signals.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/fatal.h"
#include "console/screen_dump.h"

namespace console {

namespace {

volatile std::sig_atomic_t noted_signal = 0;

// The signals that end the program. They stay blocked except while the front end waits, so
// that one arriving just before a wait cannot be missed until the wait's end.
sigset_t ending_signals;
sigset_t waiting_mask;  // the mask the program started with

extern "C" void note_signal(int signal_number) {
  noted_signal = signal_number;
}

volatile std::sig_atomic_t pending_stop = 0;

extern "C" void note_stop(int) {
  pending_stop = 1;
}

// Ctrl-Z is handled in the front end's waits rather than by curses in the signal handler, so
// that the program's clock can stand still while the process is stopped. Like the ending
// signals, SIGTSTP is let in only while the front end waits.
void install_stop_handler() {
  struct sigaction action {};
  action.sa_handler = note_stop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGTSTP, &action, nullptr);
}

// What puts the terminal back as the shell had it, worked out before the flight so that a
// crash handler can use it with async-signal-safe calls only: the crash may have happened
// inside malloc or stdio, where curses' own endwin() could deadlock.
termios saved_modes{};
bool modes_saved = false;
// Whether the terminal is in the program's modes, so that a crash after it has been given
// back (a programming error's message is on the screen) leaves it alone.
volatile std::sig_atomic_t terminal_taken = 0;
char reset_bytes[256];
std::size_t reset_length = 0;

void add_reset_capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
  const std::string bytes = without_padding(value);
  if (reset_length + bytes.size() > sizeof reset_bytes) return;
  std::memcpy(reset_bytes + reset_length, bytes.data(), bytes.size());
  reset_length += bytes.size();
}

// A crash gives the terminal back before the process dies, so the shell stays usable. The
// handler was installed with SA_RESETHAND and SA_NODEFER: the signal raised again at its
// end takes its default action (a core dump, for most) at once.
extern "C" void leave_on_crash(int signal_number) {
  run_exit_flush();
  if (terminal_taken == 0) {
    raise(signal_number);
    return;
  }
  terminal_taken = 0;
  if (reset_length > 0) {
    const ssize_t ignored = write(STDOUT_FILENO, reset_bytes, reset_length);
    (void)ignored;
  }
  if (modes_saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
  raise(signal_number);
}

}  // namespace

void install_signal_handlers() {
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a signal wakes the wait at once
  sigemptyset(&ending_signals);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    sigaction(signal_number, &action, nullptr);
    sigaddset(&ending_signals, signal_number);
  }
  // A parent may have blocked them (a mask is inherited): the waits let them in whatever
  // the program started with, or Ctrl-C would be dead.
  // Installed before curses starts, which then leaves Ctrl-Z to us.
  install_stop_handler();
  sigaddset(&ending_signals, SIGTSTP);
  sigprocmask(SIG_BLOCK, &ending_signals, &waiting_mask);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP}) {
    sigdelset(&waiting_mask, signal_number);
  }
  struct sigaction crash {};
  crash.sa_handler = leave_on_crash;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int signal_number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    sigaction(signal_number, &crash, nullptr);
  }
}

int pending_signal() {
  return noted_signal;
}

bool stop_pending() {
  return pending_stop != 0;
}

void stop_process() {
  pending_stop = 0;
  // Stop for real: the default action, let in for this moment only.
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, nullptr);
  sigset_t just_stop;
  sigemptyset(&just_stop);
  sigaddset(&just_stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &just_stop, nullptr);
  raise(SIGTSTP);
  // Continued (fg).
  sigprocmask(SIG_BLOCK, &just_stop, nullptr);
  install_stop_handler();
}

const sigset_t* mask_while_waiting() {
  return &waiting_mask;
}

void let_signals_in() {
  sigprocmask(SIG_SETMASK, &waiting_mask, nullptr);
}

void keep_signals_out() {
  sigprocmask(SIG_BLOCK, &ending_signals, nullptr);
}

void end_by_signal(int signal_number) {
  std::signal(signal_number, SIG_DFL);
  sigprocmask(SIG_UNBLOCK, &ending_signals, nullptr);
  std::raise(signal_number);
  std::_Exit(128 + signal_number);
}

void save_terminal_modes() {
  modes_saved = tcgetattr(STDIN_FILENO, &saved_modes) == 0;
}

void save_reset_sequences() {
  // In the order endwin() would send them: normal video, keypad off, cursor visible, and
  // out of the alternate screen.
  for (const char* name : {"sgr0", "rmkx", "cnorm", "rmcup"}) add_reset_capability(name);
}

void set_terminal_taken(bool taken) {
  terminal_taken = taken ? 1 : 0;
}

}  // namespace console

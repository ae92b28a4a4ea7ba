#include "console/terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termcap.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "console/clock.h"
#include "console/cp437.h"
#include "console/fatal.h"
#include "console/overlay.h"
#include "console/pacer.h"
#include "console/screen_dump.h"
#include "console/self_path.h"
#include "console/terminal_keys.h"

namespace console {

namespace {

volatile std::sig_atomic_t pending_signal = 0;

// The signals that end the program. They stay blocked except while the front end waits, so
// that one arriving just before a wait cannot be missed until the wait's end.
sigset_t ending_signals;
sigset_t mask_while_waiting;  // the mask the program started with

extern "C" void note_signal(int signal_number) {
  pending_signal = signal_number;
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

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
// The screen is sent at most 30 times a second; in compressed time at most 10, since then
// every frame carries more than a second of the flight and the readouts change in each: the
// output stays within what a 9,600-baud line carries.
constexpr std::int64_t kPresentEveryNs = kNanosPerSecond / 30;
constexpr std::int64_t kCompressedPresentEveryNs = kNanosPerSecond / 10;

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

void give_terminal_back() {
  terminal_taken = 0;
  endwin();
}

std::int64_t monotonic_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * kNanosPerSecond + ts.tv_nsec;
}

// Nanoseconds since local midnight by the computer's clock.
std::int64_t local_time_of_day_ns() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  const time_t seconds = ts.tv_sec;
  localtime_r(&seconds, &local);
  const std::int64_t since_midnight = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  return since_midnight * kNanosPerSecond + ts.tv_nsec;
}

bool terminal_size(int& rows, int& columns) {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return false;
  rows = ws.ws_row;
  columns = ws.ws_col;
  return true;
}

class TerminalHost : public Host {
 public:
  TerminalHost(int pace, std::string name, HelpPages (*help)())
      : name_(std::move(name)),
        help_source_(help),
        pacer_(kNanosPerSecond / pace, local_time_of_day_ns(), monotonic_ns()) {}

  void start(const Console& console);
  // Leaves full-screen mode and restores the terminal as it was.
  void stop() {
    terminal_taken = 0;
    if (started_) endwin();
    started_ = false;
  }

  // The computer's time of day at start, run on by the steady clock (a daylight-saving change
  // or a clock correction during a flight must not make one time step an hour long), at the
  // chosen rate and standing still while the flight is frozen.
  std::int64_t time_of_day_ns() override { return pacer_.program_ns(monotonic_ns()); }
  void wait_cycle(Console& console) override;
  void pause(Console& console, std::int64_t nanos) override;
  std::string read_line(Console& console) override;
  void normal_time() override;
  void replay_over(Console& console) override;
  void replay_diverged(Console& console, const std::string& why) override;
  void set_help(HelpPages (*help)()) { help_source_ = help; }

  // Shows the console's screen, with this front end's notice on row 25.
  void present(const Console& console);
  [[noreturn]] void leave_on_signal(int signal_number);

 private:
  enum class WaitEnd { kDeadline, kKey, kTiming };
  // Waits until `deadline` (monotonic); keys go to the console's queue. A key that has
  // arrived ends the wait from `keys_end_from` on (kKey). A pause, a rate change, a suspension
  // or a resize that freezes or thaws the clock ends it at once (kTiming). Without a deadline
  // the process sleeps until a key or a signal.
  WaitEnd wait_until(Console& console, std::int64_t deadline, std::int64_t keys_end_from);
  // Moves every key the terminal has into the queue, or into the line while a prompt reads
  // one; the time keys (pause, rate) act at once. Returns whether a key for the program came.
  bool take_keys(Console& console);
  // A key the front end keeps for itself: P pauses and continues, + and - set the rate.
  bool time_key(Console& console, const std::string& key);
  // Sleeps, showing the screen, for as long as the flight is frozen.
  void hold_while_frozen(Console& console);
  // Ctrl-Z: gives the terminal back, stops, and takes it again on fg; the clock stands still.
  void suspend(Console& console);
  void handle_resize(const Console& console);
  void draw_cell(int row, int column, const Cell& cell);

  std::string name_;
  HelpPages (*help_source_)();  // the program's help pages, or null
  HelpViewer help_;
  Pacer pacer_;
  // The wait ended for a change of timing (see WaitEnd::kTiming).
  bool timing_changed_ = false;
  std::string end_notice_;  // shown on row 25 instead of the time notice when set
  std::int64_t last_present_ns_ = 0;
  bool reading_line_ = false;  // a typed-input prompt waits: the cursor shows
  // While a prompt reads, keys go straight to its line, so that a pasted line arrives whole
  // however long (the 15-key queue stands for the keyboard buffer of a busy program). Keys
  // after the Enter go to the queue again.
  std::string* line_ = nullptr;
  bool line_done_ = false;
  // Keys of the same burst that found the queue full. They are dropped at the next cycle, as
  // a full keyboard buffer drops them, unless the cycle opens a prompt: then they are the rest
  // of a pasted line ("V", the digits and Enter arrive together).
  std::deque<std::string> overflow_;
  // A key cut the last cycle's wait short: the next cycle, whose readouts show the key's
  // effect, runs at once.
  bool show_key_ = false;
  bool started_ = false;
  bool colors_ = false;
  bool too_small_ = false;
  bool utf8_ = false;
  std::array<std::array<Cell, kColumns>, kRows> shown_{};
  bool shown_valid_ = false;
};

void TerminalHost::start(const Console& console) {
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  set_escdelay(25);  // a lone Esc arrives quickly
  // The terminal type is looked up before curses takes the terminal: a refusal leaves the
  // terminal as it was (and a failed newterm would leave curses' memory behind).
  const char* type = std::getenv("TERM");
  const auto refuse = [&](const char* why) {
    std::fprintf(stderr, "%s: cannot use the terminal type \"%s\" (TERM): %s\n", name_.c_str(),
                 type != nullptr ? type : "", why);
    std::exit(2);
  };
  if (type == nullptr || *type == 0) refuse("TERM is not set");
  if (tgetent(nullptr, type) != 1) refuse("it is not known here");
  // Without cursor addressing (TERM=dumb) every update would run on as one long line.
  const char* address = tigetstr(const_cast<char*>("cup"));
  if (address == nullptr || address == reinterpret_cast<char*>(-1)) {
    refuse("it cannot move the cursor");
  }
  modes_saved = tcgetattr(STDIN_FILENO, &saved_modes) == 0;
  if (newterm(nullptr, stdout, stdin) == nullptr) refuse("it is not known here");
  started_ = true;
  // In the order endwin() would send them: normal video, keypad off, cursor visible, and
  // out of the alternate screen.
  for (const char* name : {"sgr0", "rmkx", "cnorm", "rmcup"}) add_reset_capability(name);
  terminal_taken = 1;
  cbreak();  // Ctrl-C and Ctrl-Z still raise their signals
  noecho();
  nonl();  // Enter arrives as a carriage return
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  define_keypad_keys();
  nodelay(stdscr, TRUE);
  // Every update is drawn whole: curses would otherwise look for typed keys during each one
  // and leave the rest of the screen for the next update whenever a key is waiting.
  typeahead(-1);
  curs_set(0);
  colors_ = has_colors();
  if (colors_) {
    start_color();
    // Normal cells use pair 0, light grey on black, which is also what curses returns to
    // after every update: a pair of its own would cost a colour change at each update.
    init_pair(2, COLOR_BLACK, COLOR_WHITE);  // reverse: black on light grey
  }
  handle_resize(console);
}

void TerminalHost::draw_cell(int row, int column, const Cell& cell) {
  const bool reverse = cell.reverse();
  attr_t attrs = A_NORMAL;
  short pair = 0;
  if (colors_) {
    pair = reverse ? 2 : 0;
  } else if (reverse) {
    attrs = A_REVERSE;
  }
  const cchar_t* line = nullptr;
  switch (cell.ch) {
    case kArrowUp:
      line = WACS_UARROW;
      break;
    case kBoxVertical:
      line = WACS_VLINE;
      break;
    case kBoxDownLeft:
      line = WACS_URCORNER;
      break;
    case kBoxUpRight:
      line = WACS_LLCORNER;
      break;
    case kBoxHorizontal:
      line = WACS_HLINE;
      break;
    case kBoxCross:
      line = WACS_PLUS;
      break;
    case kBoxUpLeft:
      line = WACS_LRCORNER;
      break;
    case kBoxDownRight:
      line = WACS_ULCORNER;
      break;
    default:
      break;
  }
  cchar_t out{};
  if (line != nullptr) {
    // The line-drawing set works in UTF-8 and in 8-bit terminals alike.
    wchar_t wch[CCHARW_MAX + 1] = {};
    attr_t line_attrs = 0;
    short line_pair = 0;
    getcchar(line, wch, &line_attrs, &line_pair, nullptr);
    setcchar(&out, wch, line_attrs | attrs, pair, nullptr);
  } else {
    wchar_t wch[2] = {L' ', 0};
    if (cell.ch >= 0x20 && cell.ch < 0x7f) {
      wch[0] = static_cast<wchar_t>(cell.ch);
    } else if (utf8_ && cell.ch != 0) {
      const std::string_view text = cp437_to_utf8(cell.ch);
      std::mbstate_t state{};
      wchar_t decoded = L'?';
      if (std::mbrtowc(&decoded, text.data(), text.size(), &state) > 0) wch[0] = decoded;
    } else if (cell.ch != 0) {
      wch[0] = L'?';
    }
    setcchar(&out, wch, attrs, pair, nullptr);
  }
  mvadd_wch(row - 1, column - 1, &out);
}

void TerminalHost::handle_resize(const Console& console) {
  const bool was_too_small = too_small_;
  too_small_ = LINES < kRows || COLS < kColumns;
  // The flight is not flown while the pilot cannot see it.
  if (too_small_ != was_too_small) {
    timing_changed_ = true;
    if (too_small_) {
      pacer_.freeze(Pacer::kTooSmall, monotonic_ns());
    } else {
      pacer_.thaw(Pacer::kTooSmall, monotonic_ns());
    }
  }
  if (too_small_) {
    erase();
    mvaddnstr(0, 0, "Terminal too small: 80x25 needed", COLS);
    refresh();
    return;
  }
  // Back to a usable size (or a first drawing): everything is sent again.
  clearok(curscr, TRUE);
  shown_valid_ = false;
  present(console);
}

void TerminalHost::present(const Console& console) {
  if (too_small_) return;
  last_present_ns_ = monotonic_ns();
  const Screen screen =
      help_.open() ? help_screen(help_.page())
      : !end_notice_.empty()
          ? with_notice(console.screen(), end_notice_)
          : with_notice(console.screen(),
                        time_notice(pacer_.frozen_for(Pacer::kPaused), pacer_.rate()));
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = screen.cell(row, column);
      Cell& shown = shown_[row - 1][column - 1];
      if (shown_valid_ && shown == cell) continue;
      draw_cell(row, column, cell);
      shown = cell;
    }
  }
  shown_valid_ = true;
  curs_set(reading_line_ ? 1 : 0);
  // A hidden cursor is left where the drawing ended instead of being moved back every update.
  leaveok(stdscr, reading_line_ ? FALSE : TRUE);
  move(screen.cursor_row() - 1, screen.cursor_column() - 1);
  refresh();
}

bool TerminalHost::time_key(Console& console, const std::string& key) {
  const std::int64_t now = monotonic_ns();
  JournalSink* journal = console.journal();
  if (key == "P" || key == "p") {
    if (pacer_.frozen_for(Pacer::kPaused)) {
      pacer_.thaw(Pacer::kPaused, now);
    } else {
      pacer_.freeze(Pacer::kPaused, now);
    }
    if (journal != nullptr) {
      journal->paused(console.cycle_count(), pacer_.frozen_for(Pacer::kPaused));
    }
    return true;
  }
  if (key != "+" && key != "-") return false;
  if ((key == "+" ? pacer_.faster(now) : pacer_.slower(now)) && journal != nullptr) {
    journal->rate(console.cycle_count(), pacer_.rate());
  }
  return true;
}

void TerminalHost::normal_time() {
  if (pacer_.rate() == 1) return;
  pacer_.set_rate(1, monotonic_ns());
  timing_changed_ = true;
}

bool TerminalHost::take_keys(Console& console) {
  bool any = false;
  for (;;) {
    wint_t ch = 0;
    const int kind = get_wch(&ch);
    if (kind == ERR) return any;
    if (kind == KEY_CODE_YES && ch == KEY_RESIZE) {
      handle_resize(console);
    } else if (auto key = program_key(kind == KEY_CODE_YES, static_cast<unsigned>(ch))) {
      // At a prompt every key is typed into the line, the time keys included.
      const bool typing = line_ != nullptr && !line_done_;
      // Help stands over the flight, which is frozen while it is read; its keys only turn the
      // page or close it.
      if (!typing && (help_.open() || (help_source_ != nullptr && HelpViewer::opens(*key)))) {
        if (help_.open()) {
          help_.key(*key);
          if (!help_.open()) pacer_.thaw(Pacer::kHelp, monotonic_ns());
        } else {
          help_.show(help_source_());
          pacer_.freeze(Pacer::kHelp, monotonic_ns());
        }
        timing_changed_ = true;
        present(console);
        continue;
      }
      if (!typing && time_key(console, *key)) {
        timing_changed_ = true;
        present(console);
        continue;
      }
      any = true;
      if (typing) {
        line_done_ = console.edit_line(*line_, *key);
      } else if (console.keys().size() < KeyQueue::kCapacity) {
        console.keys().push(std::move(*key));
      } else if (overflow_.size() <= Console::kMaxLine) {
        overflow_.push_back(std::move(*key));
      }
    }
  }
}

TerminalHost::WaitEnd TerminalHost::wait_until(Console& console, std::int64_t deadline,
                                               std::int64_t keys_end_from) {
  bool key_arrived = false;
  timing_changed_ = false;
  for (;;) {
    if (pending_signal != 0) leave_on_signal(pending_signal);
    if (pending_stop != 0) suspend(console);
    key_arrived = take_keys(console) || key_arrived;
    if (timing_changed_) return WaitEnd::kTiming;
    const std::int64_t now = monotonic_ns();
    if (key_arrived && now >= keys_end_from) return WaitEnd::kKey;
    if (now >= deadline) return WaitEnd::kDeadline;
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    const std::int64_t wake = key_arrived ? std::min(deadline, keys_end_from) : deadline;
    timespec timeout{};
    if (wake != kNever) {
      const std::int64_t timeout_ns = wake - now;
      timeout = {static_cast<time_t>(timeout_ns / kNanosPerSecond),
                 static_cast<long>(timeout_ns % kNanosPerSecond)};
    }
    // Without a deadline nothing wakes the process but a key or a signal.
    const int ready = ppoll(&fd, 1, wake != kNever ? &timeout : nullptr, &mask_while_waiting);
    if (ready < 0 && errno != EINTR) leave_on_signal(SIGHUP);
    if (ready > 0) {
      int waiting_bytes = 0;
      const bool gone = (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 ||
                        ((fd.revents & POLLIN) != 0 &&
                         ioctl(STDIN_FILENO, FIONREAD, &waiting_bytes) == 0 && waiting_bytes == 0);
      // A closed terminal reads as ready with nothing in it; leave instead of spinning.
      if (gone) leave_on_signal(SIGHUP);
    }
  }
}

void TerminalHost::hold_while_frozen(Console& console) {
  while (pacer_.frozen()) {
    present(console);
    wait_until(console, kNever, kNever);
  }
}

void TerminalHost::suspend(Console& console) {
  pending_stop = 0;
  const std::int64_t now = monotonic_ns();
  pacer_.freeze(Pacer::kStopped, now);
  endwin();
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
  reset_prog_mode();
  int rows = 0, columns = 0;
  if (terminal_size(rows, columns) && (rows != LINES || columns != COLS)) {
    resize_term(rows, columns);
  }
  pacer_.thaw(Pacer::kStopped, monotonic_ns());
  timing_changed_ = true;
  handle_resize(console);  // everything is drawn again
}

// The cycles keep to deadlines one period apart (in the program's time, so that at any rate
// each cycle is due when it would be at x1). The first cycle, and the first after a typed line
// or a pause of the program's own, runs at once. A key's effect shows only in the readouts of
// the cycle after the one that reads it, so a key cuts the wait short: those two cycles run at
// once and the next waits for its own deadline, which keeps the pace. A key cuts short only
// the last period before a deadline, so keys in quick succession cannot run the cycles further
// ahead. The screen is sent at most 30 times a second (10 above x2): at a high rate the cycles
// in between change the cell buffer only.
void TerminalHost::wait_cycle(Console& console) {
  overflow_.clear();
  hold_while_frozen(console);
  std::int64_t deadline = pacer_.next_deadline(monotonic_ns());
  const std::int64_t now = monotonic_ns();
  const std::int64_t every = pacer_.rate() > 2 ? kCompressedPresentEveryNs : kPresentEveryNs;
  if (now - last_present_ns_ >= every || deadline - now >= every || show_key_) {
    present(console);
  }
  if (show_key_) {
    show_key_ = false;
    return;
  }
  for (;;) {
    switch (wait_until(console, deadline, pacer_.period_start())) {
      case WaitEnd::kDeadline:
        return;
      case WaitEnd::kKey:
        show_key_ = true;
        return;
      case WaitEnd::kTiming:
        // Paused, suspended or too small: wait for the flight to go on, then for the rest of
        // this cycle's period, which the frozen time did not use up.
        hold_while_frozen(console);
        deadline = pacer_.deadline();
        break;
    }
  }
}

// The program's own pauses (the briefing screens) last their length in real time whatever the
// rate; time spent frozen does not count.
void TerminalHost::pause(Console& console, std::int64_t nanos) {
  std::int64_t left = nanos;
  while (left > 0) {
    hold_while_frozen(console);
    present(console);
    const std::int64_t start = monotonic_ns();
    wait_until(console, start + left, kNever);
    left -= monotonic_ns() - start;
  }
  pacer_.restart();
}

std::string TerminalHost::read_line(Console& console) {
  std::string line;
  reading_line_ = true;
  // Keys typed ahead reach the line first, as they would from a keyboard.
  line_done_ = false;
  while (!line_done_) {
    auto key = console.keys().pop();
    if (!key && !overflow_.empty()) {
      key = std::move(overflow_.front());
      overflow_.pop_front();
    }
    if (!key) break;
    line_done_ = console.edit_line(line, *key);
  }
  // What followed the Enter of a pasted line waits as type-ahead for the cycles.
  while (!overflow_.empty() && console.keys().size() < KeyQueue::kCapacity) {
    console.keys().push(std::move(overflow_.front()));
    overflow_.pop_front();
  }
  overflow_.clear();
  line_ = &line;
  // The program's time runs on while the prompt waits (only a suspension or a terminal too
  // small to see stops it); the time step after the line covers the wait.
  // The recorder writes out at least once a second meanwhile, as it does between cycles.
  while (!line_done_) {
    hold_while_frozen(console);
    present(console);
    wait_until(console, monotonic_ns() + kNanosPerSecond, 0);
    if (JournalSink* journal = console.journal()) journal->tick();
  }
  line_ = nullptr;
  reading_line_ = false;
  present(console);
  pacer_.restart();
  return line;
}

void TerminalHost::leave_on_signal(int signal_number) {
  run_exit_flush();
  stop();
  std::signal(signal_number, SIG_DFL);
  sigprocmask(SIG_UNBLOCK, &ending_signals, nullptr);
  std::raise(signal_number);
  std::_Exit(128 + signal_number);
}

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
  sigprocmask(SIG_BLOCK, &ending_signals, &mask_while_waiting);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP}) {
    sigdelset(&mask_while_waiting, signal_number);
  }
  struct sigaction crash {};
  crash.sa_handler = leave_on_crash;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int signal_number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    sigaction(signal_number, &crash, nullptr);
  }
}

}  // namespace

// Leaves the last screen in the terminal once curses has given it back: the debrief is what
// the user came for.
void leave_last_screen(const Console& console) {
  const char* reverse_on = tigetstr(const_cast<char*>("rev"));
  const char* reverse_off = tigetstr(const_cast<char*>("sgr0"));
  const bool usable = reverse_on != nullptr && reverse_on != reinterpret_cast<char*>(-1) &&
                      reverse_off != nullptr && reverse_off != reinterpret_cast<char*>(-1);
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  const std::string dump =
      screen_dump(console.screen(), utf8, usable ? without_padding(reverse_on) : std::string(),
                  usable ? without_padding(reverse_off) : std::string());
  std::fputs(dump.c_str(), stdout);
  std::fflush(stdout);
}

void TerminalHost::replay_over(Console& console) {
  // What there is stays on the screen with a notice until a key is pressed.
  end_notice_ = "END OF RECORDING (cut short) - any key ends the replay";
  present(console);
  help_source_ = nullptr;
  for (;;) {
    if (wait_until(console, kNever, 0) == WaitEnd::kKey) break;
    present(console);
  }
  stop();
  leave_last_screen(console);
  std::fprintf(stderr, "%s: the recording ends here: it was cut short\n", name_.c_str());
  std::exit(0);
}

void TerminalHost::replay_diverged(Console& console, const std::string& why) {
  // No key is awaited: the flight shown is no longer the recorded one.
  present(console);
  stop();
  leave_last_screen(console);
  std::fprintf(stderr, "%s: %s\n", name_.c_str(), why.c_str());
  std::exit(1);
}

void run_in_terminal(const Options& options, std::span<const Program> programs,
                     const std::string& self_path, FlightServices* services) {
  const Program* program = &programs.front();
  const std::string name(program->name);
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s: needs a terminal on standard input and output (or use --headless)\n",
                 name.c_str());
    std::exit(2);
  }
  int rows = 0, columns = 0;
  // A program started by a hand-over goes on in a terminal that has become too small and
  // shows its notice there: refusing would lose the flight, and the terminal with it.
  const bool handed_over = options.clock_offset_given;
  if (!terminal_size(rows, columns) || ((rows < kRows || columns < kColumns) && !handed_over)) {
    std::fprintf(stderr, "%s: the terminal is %dx%d; it needs at least 80x25\n", name.c_str(),
                 columns, rows);
    std::exit(2);
  }
  std::setlocale(LC_ALL, "");

  TerminalHost host(options.pace, name, program->help);
  Console console(host);
  if (options.clock_offset_given) console.set_clock_offset_ns(options.clock_offset_ns);
  if (options.start_given) console.set_clock(clock_text_at(options.start_s * kNanosPerSecond));
  // A recording that cannot be read is refused before the terminal is touched.
  if (services != nullptr) {
    if (const int status = services->begin(options, console); status >= 0) std::exit(status);
  }
  install_signal_handlers();
  host.start(console);
  set_fatal_hook(give_terminal_back);
  for (;;) {
    console.restart_program(program->name);
    host.set_help(program->help);
    program->run(console);
    if (services != nullptr) services->program_done(console);
    // A replay holds the whole flight: the next program runs in this process.
    if (console.outcome() != Outcome::kChained || !console.replaying()) break;
    const Program* next = nullptr;
    for (const auto& candidate : programs) {
      if (candidate.name == console.chain_target()) next = &candidate;
    }
    if (next == nullptr) break;
    program = next;
  }
  set_fatal_hook(nullptr);
  host.present(console);

  if (console.outcome() == Outcome::kChained && !console.replaying()) {
    const std::string target = console.chain_target();
    const auto directory = executable_directory(self_path_clues(self_path));
    if (!directory) {
      host.stop();
      std::fprintf(stderr,
                   "%s: cannot start %s: the directory of this program is not known "
                   "(no /proc, and '%s' is not found in PATH)\n",
                   name.c_str(), target.c_str(), self_path.c_str());
      std::exit(1);
    }
    const std::string path = *directory + "/" + target;
    std::vector<std::string> args = {target, "--pace", std::to_string(options.pace),
                                     "--clock-offset", std::to_string(console.clock_offset_ns())};
    if (services != nullptr) {
      for (auto& arg : services->hand_over_args()) args.push_back(std::move(arg));
    }
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The next program takes over the terminal as it stands: only the terminal modes are
    // given back, so the shell's screen never flashes between the two.
    reset_shell_mode();
    std::fflush(stdout);
    run_exit_flush();
    sigprocmask(SIG_SETMASK, &mask_while_waiting, nullptr);
    execv(path.c_str(), argv.data());
    const int error = errno;
    sigprocmask(SIG_BLOCK, &ending_signals, nullptr);
    reset_prog_mode();
    host.stop();
    std::fprintf(stderr, "%s: cannot start %s (%s): %s\n", name.c_str(), target.c_str(),
                 path.c_str(), std::strerror(error));
    std::exit(1);
  }

  host.stop();
  leave_last_screen(console);
  int status = 0;
  if (services != nullptr) status = services->finish(console, *program, status);
  std::exit(status);
}

}  // namespace console

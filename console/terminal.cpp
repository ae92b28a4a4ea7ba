#include "console/terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <string>
#include <vector>

#include "console/clock.h"
#include "console/cp437.h"
#include "console/fatal.h"
#include "console/screen_dump.h"

namespace console {

namespace {

volatile std::sig_atomic_t pending_signal = 0;

// In the application keypad mode that curses switches on, every keypad key sends "Esc O" and
// a letter, and the terminal descriptions name only a few of them. These are all of them,
// each with the character it stands for with Num Lock on.
struct KeypadKey {
  const char* sequence;
  char character;
};
constexpr KeypadKey kKeypadKeys[] = {
    {"\033Op", '0'}, {"\033Oq", '1'}, {"\033Or", '2'}, {"\033Os", '3'},
    {"\033Ot", '4'}, {"\033Ou", '5'}, {"\033Ov", '6'}, {"\033Ow", '7'},
    {"\033Ox", '8'}, {"\033Oy", '9'}, {"\033On", '.'}, {"\033Ok", '+'},
    {"\033Om", '-'}, {"\033Oj", '*'}, {"\033Oo", '/'}, {"\033OM", '\r'},
};
// The first key code above `from` that curses has not given to any key yet (the terminal
// description's extended keys take codes above KEY_MAX too).
int unused_key_code(int from) {
  for (int code = from;; ++code) {
    char* bound = keybound(code, 0);
    if (bound == nullptr) return code;
    std::free(bound);
  }
}

// The key code curses reports for each keypad key, and the character it stands for.
std::vector<std::pair<int, char>> keypad_codes;

// Keypad keys the terminal description already names (some under extended names) keep the
// code curses gave them; the others are taught to curses with codes of our own.
void define_keypad_keys() {
  keypad_codes.clear();
  int own = KEY_MAX;
  for (const auto& key : kKeypadKeys) {
    int code = key_defined(key.sequence);
    if (code <= 0) {
      code = own = unused_key_code(own + 1);
      define_key(key.sequence, code);
    }
    keypad_codes.emplace_back(code, key.character);
  }
}

// The character of a keypad key, or 0 when `code` is none.
char keypad_character(int code) {
  for (const auto& [keypad_code, character] : keypad_codes) {
    if (keypad_code == code) return character;
  }
  return 0;
}

extern "C" void note_signal(int signal_number) {
  pending_signal = signal_number;
}

// A crash gives the terminal back before the process dies, so the shell stays usable.
extern "C" void leave_on_crash(int signal_number) {
  run_fatal_hook();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void give_terminal_back() {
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
  TerminalHost(int pace, std::string name)
      : period_ns_(kNanosPerSecond / pace), name_(std::move(name)) {}

  void start();
  // Leaves full-screen mode and restores the terminal as it was.
  void stop() {
    if (started_) endwin();
    started_ = false;
  }

  std::int64_t time_of_day_ns() override { return local_time_of_day_ns(); }
  void wait_cycle(Console& console) override;
  void pause(Console& console, std::int64_t nanos) override;
  std::string read_line(Console& console) override;

  void present(const Screen& screen, bool show_cursor = false);
  [[noreturn]] void leave_on_signal(int signal_number);

 private:
  // Waits until `deadline` (monotonic) or, with `until_key`, until a key has arrived; keys go
  // to the console's queue.
  void wait_until(Console& console, std::int64_t deadline, bool until_key);
  // Moves every key the terminal has into the queue; false when the terminal is gone.
  bool take_keys(Console& console);
  void handle_resize(const Screen& screen);
  void draw_cell(int row, int column, const Cell& cell);

  std::int64_t period_ns_;
  std::string name_;
  std::int64_t next_deadline_ns_ = 0;
  bool started_ = false;
  bool colors_ = false;
  bool too_small_ = false;
  bool utf8_ = false;
  std::array<std::array<Cell, kColumns>, kRows> shown_{};
  bool shown_valid_ = false;
};

void TerminalHost::start() {
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  set_escdelay(25);  // a lone Esc arrives quickly
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    std::fprintf(stderr, "%s: this terminal type cannot be used\n", name_.c_str());
    std::exit(2);
  }
  started_ = true;
  cbreak();  // Ctrl-C and Ctrl-Z still raise their signals
  noecho();
  nonl();  // Enter arrives as a carriage return
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  define_keypad_keys();
  nodelay(stdscr, TRUE);
  curs_set(0);
  colors_ = has_colors();
  if (colors_) {
    start_color();
    init_pair(1, COLOR_WHITE, COLOR_BLACK);  // normal: light grey on black
    init_pair(2, COLOR_BLACK, COLOR_WHITE);  // reverse: black on light grey
  }
  handle_resize(Screen{});
}

void TerminalHost::draw_cell(int row, int column, const Cell& cell) {
  const bool reverse = cell.reverse();
  attr_t attrs = A_NORMAL;
  short pair = 0;
  if (colors_) {
    pair = reverse ? 2 : 1;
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

void TerminalHost::handle_resize(const Screen& screen) {
  too_small_ = LINES < kRows || COLS < kColumns;
  if (too_small_) {
    erase();
    mvaddnstr(0, 0, "Terminal too small: 80x25 needed", COLS);
    refresh();
    return;
  }
  // Back to a usable size (or a first drawing): everything is sent again.
  clearok(curscr, TRUE);
  shown_valid_ = false;
  present(screen);
}

void TerminalHost::present(const Screen& screen, bool show_cursor) {
  if (too_small_) return;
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
  curs_set(show_cursor ? 1 : 0);
  move(screen.cursor_row() - 1, screen.cursor_column() - 1);
  refresh();
}

bool TerminalHost::take_keys(Console& console) {
  for (;;) {
    wint_t ch = 0;
    const int kind = get_wch(&ch);
    if (kind == ERR) return true;
    if (kind == KEY_CODE_YES && keypad_character(static_cast<int>(ch)) != 0) {
      console.keys().push(std::string(1, keypad_character(static_cast<int>(ch))));
    } else if (kind == KEY_CODE_YES) {
      switch (ch) {
        case KEY_RESIZE:
          handle_resize(console.screen());
          break;
        case KEY_UP:
          console.keys().push(scan_key(kScanUp));
          break;
        case KEY_DOWN:
          console.keys().push(scan_key(kScanDown));
          break;
        case KEY_LEFT:
          console.keys().push(scan_key(kScanLeft));
          break;
        case KEY_RIGHT:
          console.keys().push(scan_key(kScanRight));
          break;
        case KEY_HOME:
          console.keys().push(scan_key(71));
          break;
        case KEY_END:
          console.keys().push(scan_key(79));
          break;
        case KEY_PPAGE:
          console.keys().push(scan_key(73));
          break;
        case KEY_NPAGE:
          console.keys().push(scan_key(81));
          break;
        case KEY_IC:
          console.keys().push(scan_key(82));
          break;
        case KEY_DC:
          console.keys().push(scan_key(83));
          break;
        case KEY_BACKSPACE:
          console.keys().push("\b");
          break;
        case KEY_ENTER:
          console.keys().push("\r");
          break;
        // The keypad arrives as digits, as with Num Lock on (for terminals whose keypad
        // sequences differ from the ones taught above).
        case KEY_A1:
          console.keys().push("7");
          break;
        case KEY_A3:
          console.keys().push("9");
          break;
        case KEY_B2:
          console.keys().push("5");
          break;
        case KEY_C1:
          console.keys().push("1");
          break;
        case KEY_C3:
          console.keys().push("3");
          break;
        default:
          if (ch >= KEY_F(1) && ch <= KEY_F(10)) {
            console.keys().push(scan_key(static_cast<unsigned char>(kScanF1 + (ch - KEY_F(1)))));
          }
          break;
      }
    } else if (ch == 0x7f) {
      console.keys().push("\b");
    } else if (ch < 0x80) {
      console.keys().push(std::string(1, static_cast<char>(ch)));
    }
  }
}

void TerminalHost::wait_until(Console& console, std::int64_t deadline, bool until_key) {
  for (;;) {
    if (pending_signal != 0) leave_on_signal(pending_signal);
    const std::size_t before = console.keys().size();
    if (!take_keys(console)) leave_on_signal(SIGHUP);
    if (until_key && console.keys().size() > before) return;
    const std::int64_t now = monotonic_ns();
    if (!until_key && now >= deadline) return;
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    const int timeout_ms =
        until_key ? 1000 : static_cast<int>((deadline - now + 999'999) / 1'000'000);
    const int ready = poll(&fd, 1, timeout_ms);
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

void TerminalHost::wait_cycle(Console& console) {
  present(console.screen());
  const std::int64_t now = monotonic_ns();
  // Absolute deadlines keep the pace steady; after a long stall (a suspension) start afresh
  // instead of running the missed cycles back to back.
  if (next_deadline_ns_ == 0 || now - next_deadline_ns_ > period_ns_) {
    next_deadline_ns_ = now + period_ns_;
  } else {
    next_deadline_ns_ += period_ns_;
  }
  wait_until(console, next_deadline_ns_, false);
}

void TerminalHost::pause(Console& console, std::int64_t nanos) {
  present(console.screen());
  wait_until(console, monotonic_ns() + nanos, false);
  next_deadline_ns_ = 0;
}

std::string TerminalHost::read_line(Console& console) {
  std::string line;
  for (;;) {
    while (auto key = console.keys().pop()) {
      if (console.edit_line(line, *key)) {
        present(console.screen());
        next_deadline_ns_ = 0;
        return line;
      }
    }
    present(console.screen(), true);
    wait_until(console, 0, true);
  }
}

void TerminalHost::leave_on_signal(int signal_number) {
  stop();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
  std::_Exit(128 + signal_number);
}

void install_signal_handlers() {
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a signal wakes the wait at once
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal_number, &action, nullptr);
  for (int signal_number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    std::signal(signal_number, leave_on_crash);
  }
}

std::string executable_beside(const std::string& self_path, const std::string& name) {
  std::vector<char> buffer(4096);
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  std::string self = n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : self_path;
  const auto slash = self.rfind('/');
  return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/" + name;
}

}  // namespace

void run_in_terminal(const Options& options, const Program& program, const std::string& self_path) {
  const std::string name(program.name);
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s: needs a terminal on standard input and output (or use --headless)\n",
                 name.c_str());
    std::exit(2);
  }
  int rows = 0, columns = 0;
  if (!terminal_size(rows, columns) || rows < kRows || columns < kColumns) {
    std::fprintf(stderr, "%s: the terminal is %dx%d; it needs at least 80x25\n", name.c_str(),
                 columns, rows);
    std::exit(2);
  }
  std::setlocale(LC_ALL, "");
  install_signal_handlers();

  TerminalHost host(options.pace, name);
  Console console(host);
  console.restart_program(program.name);
  if (options.clock_offset_given) console.set_clock_offset_ns(options.clock_offset_ns);
  if (options.start_given) console.set_clock(clock_text_at(options.start_s * kNanosPerSecond));
  host.start();
  set_fatal_hook(give_terminal_back);
  program.run(console);
  set_fatal_hook(nullptr);
  host.present(console.screen());

  if (console.outcome() == Outcome::kChained) {
    const std::string target = console.chain_target();
    const std::string path = executable_beside(self_path, target);
    const std::string pace = std::to_string(options.pace);
    const std::string offset = std::to_string(console.clock_offset_ns());
    // The next program takes over the terminal as it stands: only the terminal modes are
    // given back, so the shell's screen never flashes between the two.
    reset_shell_mode();
    std::fflush(stdout);
    execl(path.c_str(), target.c_str(), "--pace", pace.c_str(), "--clock-offset", offset.c_str(),
          static_cast<char*>(nullptr));
    const int error = errno;
    reset_prog_mode();
    host.stop();
    std::fprintf(stderr, "%s: cannot start %s (%s): %s\n", name.c_str(), target.c_str(),
                 path.c_str(), std::strerror(error));
    std::exit(1);
  }

  host.stop();
  // Leave the last screen in the terminal: the debrief is what the user came for.
  const char* reverse_on = tigetstr(const_cast<char*>("rev"));
  const char* reverse_off = tigetstr(const_cast<char*>("sgr0"));
  const bool usable = reverse_on != nullptr && reverse_on != reinterpret_cast<char*>(-1) &&
                      reverse_off != nullptr && reverse_off != reinterpret_cast<char*>(-1);
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  const std::string dump =
      screen_dump(console.screen(), utf8, usable ? reverse_on : "", usable ? reverse_off : "");
  std::fputs(dump.c_str(), stdout);
  std::fflush(stdout);
  std::exit(0);
}

}  // namespace console

// The terminal as the front end takes it and draws in it: curses set up and given back, the
// cells drawn, a resize, and the last screen left behind at the end.

#include "console/terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <termcap.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "console/cp437.h"
#include "console/fatal.h"
#include "console/overlay.h"
#include "console/screen_dump.h"
#include "console/terminal_keys.h"
#include "console/terminal_signals.h"

namespace console {

namespace {

void give_terminal_back() {
  set_terminal_taken(false);
  endwin();
}

// NO_COLOR, set and not empty, asks programs for no colour of their own.
bool colour_refused() {
  const char* no_color = std::getenv("NO_COLOR");
  return no_color != nullptr && *no_color != 0;
}

// Where a cursor that cannot be hidden reads as nothing: row 25, column 80, which the
// programs and the notices leave blank, or else the last blank cell in normal colours.
void park_cursor(const Screen& screen) {
  for (int row = kRows; row >= 1; --row) {
    for (int column = kColumns; column >= 1; --column) {
      const Cell& cell = screen.cell(row, column);
      if ((cell.ch == ' ' || cell.ch == 0) && !cell.reverse()) {
        move(row - 1, column - 1);
        return;
      }
    }
  }
  move(kRows - 1, kColumns - 1);
}

}  // namespace

void TerminalHost::take_terminal(const Console& console) {
  install_signal_handlers();
  start(console);
  set_fatal_hook(give_terminal_back);
}

void TerminalHost::programs_over(const Console& console) {
  set_fatal_hook(nullptr);
  present(console);
}

void TerminalHost::stop() {
  set_terminal_taken(false);
  if (started_) endwin();
  started_ = false;
}

void TerminalHost::start(const Console& console) {
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  set_escdelay(25);  // a lone Esc arrives quickly
  // The terminal type is looked up before curses takes the terminal: a refusal leaves the
  // terminal as it was (and a failed newterm would leave curses' memory behind).
  const char* type = stage_ != nullptr ? stage_->type() : std::getenv("TERM");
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
  if (stage_ != nullptr) {
    if (newterm(type, stage_->output(), stage_->input()) == nullptr) refuse("it is not known here");
    started_ = true;
    resize_term(kRows, kColumns);  // a file has no size of its own
  } else {
    save_terminal_modes();
    if (newterm(nullptr, stdout, stdin) == nullptr) refuse("it is not known here");
    started_ = true;
    save_reset_sequences();
    set_terminal_taken(true);
  }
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
  // Without a way to hide it (TERM=vt100) the cursor is parked where it reads as nothing.
  cursor_hides_ = curs_set(0) != ERR;
  // Without colour (TERM=vt100, or NO_COLOR) the reverse cells use the terminal's own reverse
  // video and the rest its own colours.
  colors_ = has_colors() && !colour_refused();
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
      time_keys_.help_open() ? help_screen(time_keys_.help_page())
      : !end_notice_.empty()
          ? with_notice(console.screen(), end_notice_)
          : with_notice(console.screen(),
                        time_keys_.notice(
                            console, FrontTime{pacer_.frozen_for(Pacer::kPaused), pacer_.rate()}));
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
  leaveok(stdscr, reading_line_ || !cursor_hides_ ? FALSE : TRUE);
  if (reading_line_ || cursor_hides_) {
    move(screen.cursor_row() - 1, screen.cursor_column() - 1);
  } else {
    park_cursor(screen);
  }
  refresh();
}

void leave_last_screen(const Console& console) {
  leave_last_screen(console, stdout);
}

void leave_last_screen(const Console& console, std::FILE* out) {
  const char* reverse_on = tigetstr(const_cast<char*>("rev"));
  const char* reverse_off = tigetstr(const_cast<char*>("sgr0"));
  const bool usable = reverse_on != nullptr && reverse_on != reinterpret_cast<char*>(-1) &&
                      reverse_off != nullptr && reverse_off != reinterpret_cast<char*>(-1);
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  const std::string dump =
      screen_dump(console.screen(), utf8, usable ? without_padding(reverse_on) : std::string(),
                  usable ? without_padding(reverse_off) : std::string());
  std::fputs(dump.c_str(), out);
  std::fflush(out);
}

void TerminalHost::replay_over(Console& console) {
  // What there is stays on the screen with a notice until a key is pressed.
  end_notice_ = "END OF RECORDING (cut short) - any key ends the replay";
  present(console);
  time_keys_.set_help(nullptr);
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

}  // namespace console

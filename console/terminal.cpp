#include "console/terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "console/clock.h"
#include "console/fatal.h"
#include "console/terminal_keys.h"
#include "console/terminal_signals.h"

namespace console {

namespace {

// The screen is sent at most 30 times a second; in compressed time at most 10, since then
// every frame carries more than a second of the flight and the readouts change in each: the
// output stays within what a 9,600-baud line carries.
constexpr std::int64_t kPresentEveryNs = kNanosPerSecond / 30;
constexpr std::int64_t kCompressedPresentEveryNs = kNanosPerSecond / 10;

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

}  // namespace

std::int64_t monotonic_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * kNanosPerSecond + ts.tv_nsec;
}

bool terminal_usable(const std::string& name, bool handed_over) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s: needs a terminal on standard input and output (or use --headless)\n",
                 name.c_str());
    return false;
  }
  int rows = 0, columns = 0;
  if (!terminal_size(rows, columns) || ((rows < kRows || columns < kColumns) && !handed_over)) {
    std::fprintf(stderr, "%s: the terminal is %dx%d; it needs at least 80x25\n", name.c_str(),
                 columns, rows);
    return false;
  }
  return true;
}

TerminalHost::TerminalHost(int pace, std::string name, HelpPages (*help)())
    : name_(std::move(name)),
      pacer_(kNanosPerSecond / pace, local_time_of_day_ns(), monotonic_ns()) {
  time_keys_.set_help(help);
}

// Help stands over the flight, which is frozen while it is read; so is a paused flight.
void TerminalHost::follow_time_keys(FrontTime time) {
  const std::int64_t now = monotonic_ns();
  if (time_keys_.help_open() != pacer_.frozen_for(Pacer::kHelp)) {
    if (time_keys_.help_open()) {
      pacer_.freeze(Pacer::kHelp, now);
    } else {
      pacer_.thaw(Pacer::kHelp, now);
    }
  }
  if (time.paused != pacer_.frozen_for(Pacer::kPaused)) {
    if (time.paused) {
      pacer_.freeze(Pacer::kPaused, now);
    } else {
      pacer_.thaw(Pacer::kPaused, now);
    }
  }
  if (time.rate != pacer_.rate()) pacer_.set_rate(time.rate, now);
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
      // The help, the pause and the rate act at once and the screen shows it.
      FrontTime time{pacer_.frozen_for(Pacer::kPaused), pacer_.rate()};
      if (!typing && time_keys_.take(console, *key, time)) {
        follow_time_keys(time);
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
    if (pending_signal() != 0) leave_on_signal(pending_signal());
    if (stop_pending()) suspend(console);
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
    const int ready = ppoll(&fd, 1, wake != kNever ? &timeout : nullptr, mask_while_waiting());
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
  const std::int64_t now = monotonic_ns();
  pacer_.freeze(Pacer::kStopped, now);
  endwin();
  stop_process();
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
  // The journal writes out at least once a second meanwhile, as it does between cycles.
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
  end_by_signal(signal_number);
}

int TerminalHost::hand_over(const std::string& path, std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // The next program takes over the terminal as it stands: only the terminal modes are
  // given back, so the shell's screen never flashes between the two.
  reset_shell_mode();
  std::fflush(stdout);
  run_exit_flush();
  let_signals_in();
  execv(path.c_str(), argv.data());
  const int error = errno;
  keep_signals_out();
  reset_prog_mode();
  return error;
}

}  // namespace console

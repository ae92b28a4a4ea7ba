#include "console/headless.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "console/clock.h"
#include "console/cp437.h"
#include "console/fatal.h"
#include "console/overlay.h"

namespace console {

std::string screen_text(const Screen& screen) {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      out += cp437_to_utf8(screen.cell(row, column).ch);
    }
    out += '\n';
  }
  return out;
}

std::string attrs_text(const Screen& screen) {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      out += screen.cell(row, column).reverse() ? '#' : '.';
    }
    out += '\n';
  }
  return out;
}

HeadlessHost::HeadlessHost(std::istream& in, std::ostream& out, int pace, std::int64_t start_ns,
                           std::string name)
    : in_(in),
      out_(out),
      name_(std::move(name)),
      period_ns_(kNanosPerSecond / pace),
      now_ns_(((start_ns % kNanosPerDay) + kNanosPerDay) % kNanosPerDay) {}

void HeadlessHost::advance(std::int64_t nanos) {
  // Both terms are below one day (a grant never exceeds one), so the sum cannot overflow.
  now_ns_ = (now_ns_ + nanos) % kNanosPerDay;
}

void HeadlessHost::wait_cycle(Console& console) {
  spend(console, period_ns_, true);
}

void HeadlessHost::pause(Console& console, std::int64_t nanos) {
  spend(console, nanos, false);
}

void HeadlessHost::spend(Console& console, std::int64_t nanos, bool is_cycle) {
  if (free_running_) {
    advance(nanos);
    return;
  }
  for (;;) {
    // Paused or reading help, nothing runs: not even granted cycles, which wait.
    if (time_.paused || time_keys_.help_open()) {
      if (!serve_one(console)) quit();
      continue;
    }
    if (is_cycle && granted_cycles_ > 0) {
      --granted_cycles_;
      in_granted_cycle_ = true;
      advance(nanos);
      return;
    }
    // Pauses on the way pass whole while cycles are granted.
    if (!is_cycle && (in_granted_cycle_ || granted_cycles_ > 0)) {
      advance(nanos);
      return;
    }
    if (budget_ns_ >= nanos) {
      budget_ns_ -= nanos;
      advance(nanos);
      if (is_cycle) in_granted_cycle_ = false;
      return;
    }
    if (is_cycle) in_granted_cycle_ = false;
    if (!serve_one(console)) quit();
  }
}

std::string HeadlessHost::read_line(Console& console) {
  std::string line;
  for (;;) {
    // Keys typed ahead reach the prompt first, as they would from a keyboard.
    while (auto key = console.keys().pop()) {
      if (console.edit_line(line, *key)) return line;
    }
    if (!typed_lines_.empty()) {
      // Echoed character by character, as typing would.
      const std::string typed = typed_lines_.front();
      typed_lines_.pop_front();
      for (char c : typed) console.edit_line(line, std::string(1, c));
      return line;
    }
    waiting_ = true;
    const bool more = serve_one(console);
    waiting_ = false;
    if (!more) quit();
  }
}

void HeadlessHost::serve_until_quit(Console& console) {
  while (serve_one(console) && !console.take_requested()) {
  }
}

void HeadlessHost::replay_over(Console& console) {
  free_running_ = false;
  std::fprintf(stderr, "%s: the recording ends here: it was cut short\n", name_.c_str());
  may_take_ = console.can_take_controls();
  serve_until_quit(console);
  may_take_ = false;
  // "take": the driver flies on from the recording's end.
  if (console.take_requested()) return;
  std::exit(finish());
}

void HeadlessHost::controls_taken(Console& console) {
  (void)console;
  free_running_ = false;
}

void HeadlessHost::replay_diverged(Console& console, const std::string& why) {
  // Stopped where the flight left its recording; the driver may still look at the screen.
  free_running_ = false;
  std::fprintf(stderr, "%s: %s\n", name_.c_str(), why.c_str());
  serve_until_quit(console);
  finish();
  std::exit(1);
}

int HeadlessHost::finish() {
  out_.flush();
  const bool failed = !out_.good() || std::fflush(stdout) != 0 || std::ferror(stdout);
  if (!failed) return 0;
  const int error = errno;
  std::fprintf(stderr, "%s: cannot write to standard output%s%s\n", name_.c_str(),
               error != 0 ? ": " : "", error != 0 ? std::strerror(error) : "");
  return 1;
}

void HeadlessHost::quit() {
  run_exit_flush();
  std::exit(finish());
}

namespace {

bool parse_count(std::string_view text, std::int64_t& count) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  return error == std::errc() && end == text.data() + text.size() && count >= 0;
}

bool parse_seconds(std::string_view text, std::int64_t& nanos) {
  // Digits with an optional fraction; no sign, no exponent.
  std::int64_t whole = 0, fraction = 0, scale = kNanosPerSecond;
  bool point = false, any = false;
  for (char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      any = true;
      if (!point) {
        if (whole > 10'000'000) return false;  // far beyond any grant; keeps the sum in range
        whole = whole * 10 + (c - '0');
      } else if (scale > 1) {
        scale /= 10;
        fraction += (c - '0') * scale;
      }
    } else {
      return false;
    }
  }
  if (!any) return false;
  nanos = whole * kNanosPerSecond + fraction;
  return true;
}

}  // namespace

void HeadlessHost::deliver_key(Console& console, std::string key) {
  if (!waiting_ && time_keys_.take(console, key, time_)) return;
  console.keys().push(std::move(key));
}

Screen HeadlessHost::shown_screen(const Console& console) const {
  if (time_keys_.help_open()) return help_screen(time_keys_.help_page());
  return with_notice(console.screen(), time_keys_.notice(console, time_));
}

bool HeadlessHost::serve_one(Console& console) {
  // Nothing is left in buffers while the driver waits for its next command.
  run_exit_flush();
  out_.flush();
  std::string line;
  if (!std::getline(in_, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const auto space = line.find(' ');
  const std::string command = line.substr(0, space);
  const std::string argument = space == std::string::npos ? "" : line.substr(space + 1);
  const bool has_argument = space != std::string::npos;

  if (command == "quit" && !has_argument) return false;
  // Time and input mean nothing once the flight is over; a script should hear of it.
  const bool feeds_the_flight = command == "key" || command == "keys" || command == "type" ||
                                command == "cycles" || command == "run";
  if (feeds_the_flight && console.ended()) {
    out_ << "error: the flight is over ('" << line << "' was not carried out)\n";
  } else if (command == "key") {
    if (auto key = parse_key_name(argument)) {
      deliver_key(console, *key);
    } else {
      out_ << "error: unknown key '" << argument << "'\n";
    }
  } else if (command == "keys" && has_argument && !argument.empty()) {
    // The same keys as `key` takes one at a time: printable characters, as a terminal sends.
    const auto bad = std::find_if(argument.begin(), argument.end(),
                                  [](char c) { return !parse_key_name(std::string_view(&c, 1)); });
    if (bad != argument.end()) {
      out_ << "error: keys takes printable characters only (byte "
           << static_cast<int>(static_cast<unsigned char>(*bad)) << " at position "
           << (bad - argument.begin() + 1) << ")\n";
    } else {
      for (char c : argument) deliver_key(console, std::string(1, c));
    }
  } else if (command == "type" && has_argument) {
    if (typed_lines_.size() >= kMaxTypedLines) {
      out_ << "error: " << kMaxTypedLines << " typed lines already wait for a prompt\n";
    } else {
      // A prompt takes no more than this; the rest would be dropped as it was typed.
      typed_lines_.push_back(argument.substr(0, Console::kMaxLine));
    }
  } else if (command == "cycles") {
    std::int64_t n = 0;
    const std::int64_t max_cycles = kMaxGrantNs / period_ns_;
    if (!parse_count(argument, n)) {
      out_ << "error: cycles needs a whole number, not '" << argument << "'\n";
    } else if (n > max_cycles - granted_cycles_) {
      out_ << "error: cycles: at most " << max_cycles
           << " cycles (one day at this pace) may wait to run\n";
    } else {
      granted_cycles_ += n;
    }
  } else if (command == "run") {
    std::int64_t nanos = 0;
    if (!parse_seconds(argument, nanos)) {
      out_ << "error: run needs seconds such as 7 or 0.5, not '" << argument << "'\n";
    } else if (nanos > (kMaxGrantNs - (waiting_ ? 0 : budget_ns_)) / time_.rate) {
      out_ << "error: run: at most 86400 seconds (one day) of program time may wait to be "
              "spent\n";
    } else if (time_.paused || time_keys_.help_open()) {
      // The host's time passes; the program's stands still.
    } else if (waiting_) {
      advance(nanos);  // the time passes while the prompt waits for typing (always at x1)
    } else {
      budget_ns_ += nanos * time_.rate;
    }
  } else if (command == "take" && !has_argument) {
    // Where a replay stopped because its recording ran out, the driver may fly on from there.
    if (!may_take_) {
      out_ << "error: take: no replay waits to be taken over\n";
    } else {
      console.take_controls_next_cycle();
    }
  } else if (command == "screen" && !has_argument) {
    out_ << screen_text(shown_screen(console)) << ".\n";
  } else if (command == "attrs" && !has_argument) {
    out_ << attrs_text(shown_screen(console)) << ".\n";
  } else if (command == "status" && !has_argument) {
    std::string program;
    for (char c : console.program_name()) program += static_cast<char>(std::toupper(c));
    out_ << "program=" << program << " ended=" << (console.ended() ? 1 : 0)
         << " waiting=" << (waiting_ ? 1 : 0) << " clock=" << console.read_clock()
         << " cycle=" << console.cycle_count();
    // Only when they differ from running at x1, so that every other answer stays as it was.
    if (time_.paused) out_ << " paused=1";
    if (time_keys_.help_open()) out_ << " help=1";
    if (time_.rate > 1) out_ << " rate=" << time_.rate;
    out_ << "\n";
  } else if (line.find_first_not_of(' ') == std::string::npos || line.front() == '#') {
    // A blank line asks for nothing; a line that begins with '#' is a comment, so that a
    // script of commands (a flight plan) can explain itself.
  } else {
    out_ << "error: unknown command '" << line << "'\n";
  }
  return true;
}

}  // namespace console

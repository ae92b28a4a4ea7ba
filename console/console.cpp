#include "console/console.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "console/clock.h"
#include "console/fatal.h"
#include "console/number_format.h"
#include "console/number_input.h"

namespace console {

void Host::replay_diverged(Console& console, const std::string& why) {
  (void)console;
  std::fprintf(stderr, "%s\n", why.c_str());
  std::exit(1);
}

namespace {
// Drawing after the program has ended would change a screen the user is meant to read.
void check_running(const Console& console, const char* what) {
  if (console.ended()) {
    const std::string message = std::string(what) + " after the program ended";
    fatal(message.c_str());
  }
}
}  // namespace

void Console::print_text(std::string_view text, bool line_end) {
  check_running(*this, "print_text");
  screen_.print_text(text, line_end);
}

void Console::print_number(float value, bool line_end) {
  print_text(format_free(value), line_end);
}

void Console::print_using(std::string_view picture, float value) {
  print_text(format_using(picture, value), false);
}

std::string Console::fold_key(std::string key) const {
  if (locks_on_ && key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') {
    key[0] = static_cast<char>(key[0] - 'a' + 'A');
  }
  return key;
}

std::string Console::read_key() {
  auto key = keys_.pop();
  if (replay_ != nullptr) {
    // A replay cannot be flown: the keys typed meanwhile (the front end's own aside) are
    // dropped, and the recorded key of this cycle is read instead.
    keys_.clear();
    return replay_->key(cycles_);
  }
  std::string read = key ? fold_key(std::move(*key)) : std::string();
  if (journal_ != nullptr && !read.empty()) journal_->key(cycles_, read);
  return read;
}

float Console::input_line(std::string_view prompt) {
  host_->normal_time();  // the pilot types at the pace of the real clock
  for (;;) {
    print_text(std::string(prompt) + "? ", false);
    std::string line;
    if (replay_ != nullptr) {
      // The recorded line, echoed as it was typed. A recording that has none here has ended,
      // or the flight has left it: the replay stops (asking again would never end).
      const auto typed = replay_->line(cycles_);
      if (!typed) {
        check_replay();
        // Cut short at the prompt: the pilot types the line when the controls pass here.
        if (take_requested_) take_controls(cycles_);
        if (replay_ != nullptr) {
          host_->replay_diverged(*this, "the recording has no line for the prompt of cycle " +
                                            std::to_string(cycles_));
        }
      }
      if (typed) {
        for (char c : *typed) edit_line(line, std::string(1, c));
      }
    }
    if (replay_ == nullptr) {
      // What is recorded so far is on disk before the program waits for the pilot.
      if (journal_ != nullptr) journal_->write_out();
      line = host_->read_line(*this);
      if (journal_ != nullptr) journal_->line(cycles_, line);
    }
    print_text("", true);
    if (auto value = parse_typed_number(line)) return *value;
    print_text("?Redo from start", true);
  }
}

bool Console::edit_line(std::string& line, std::string_view raw_key) {
  const std::string key = fold_key(std::string(raw_key));
  if (key == "\r" || key == "\n") return true;
  if (key == "\b" || key == "\x7f") {
    if (line.empty()) return false;
    line.pop_back();
    // Step back over the echoed character (to column 80 of the row above from column 1),
    // blank it and stay there.
    int row = screen_.cursor_row(), column = screen_.cursor_column() - 1;
    if (column < 1) {
      column = kColumns;
      row = row > 1 ? row - 1 : 1;
    }
    screen_.locate(row, column);
    screen_.print_text(" ", false);
    screen_.locate(row, column);
    return false;
  }
  if (key.size() == 1 && key[0] >= 0x20 && key[0] < 0x7f && line.size() < kMaxLine) {
    line += key;
    print_text(key, false);
  }
  return false;
}

std::int64_t Console::time_of_day_ns() {
  const std::int64_t t = host_->time_of_day_ns() + clock_offset_ns_;
  return ((t % kNanosPerDay) + kNanosPerDay) % kNanosPerDay;
}

void Console::set_clock_offset_ns(std::int64_t offset) {
  clock_offset_ns_ = offset % kNanosPerDay;
}

std::string Console::read_clock() {
  const int read = clock_reads_++;
  if (replay_ != nullptr) return replay_->clock(cycles_, read);
  std::string text = clock_text_at(time_of_day_ns());
  if (journal_ != nullptr && text != last_clock_) {
    journal_->clock(cycles_, read, text);
    last_clock_ = text;
  }
  return text;
}

void Console::set_clock(std::string_view text) {
  const auto seconds = parse_clock_text(text);
  assert(seconds && "set_clock takes an HH:MM:SS text");
  if (!seconds) return;
  set_clock_offset_ns(*seconds * kNanosPerSecond - host_->time_of_day_ns() % kNanosPerDay);
}

void Console::chain_program(std::string_view name) {
  check_running(*this, "chain_program");
  host_->normal_time();
  outcome_ = Outcome::kChained;
  chain_target_.clear();
  for (char c : name) {
    chain_target_ += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
}

void Console::end_program() {
  check_running(*this, "end_program");
  host_->normal_time();
  outcome_ = Outcome::kEnded;
}

void Console::begin_cycle() {
  check_running(*this, "begin_cycle");
  if (replay_ != nullptr) check_replay();
  // The controls pass before the cycle's wait, so that the front end paces it as its own.
  if (can_take_controls() && (take_requested_ || takeover_->due(program_name_, cycles_ + 1))) {
    take_controls(cycles_ + 1);
  }
  host_->wait_cycle(*this);
  ++cycles_;
  clock_reads_ = 0;
  if (journal_ != nullptr) journal_->tick();
}

void Console::check_replay() {
  if (replay_->exhausted(cycles_)) {
    // A recording cut short: the pilot flies on from where it runs out, or the replay stops.
    if (can_take_controls() && takeover_->at_end()) take_requested_ = true;
    if (!take_requested_) host_->replay_over(*this);
    if (take_requested_ || replay_ == nullptr) return;
  }
  const std::string why = replay_->diverged(cycles_);
  if (!why.empty()) host_->replay_diverged(*this, why);
}

void Console::take_controls(std::int64_t first_cycle) {
  const std::string clock = replay_->last_clock();
  JournalSink* journal = takeover_->take(program_name_, first_cycle);
  replay_ = nullptr;
  take_requested_ = false;
  journal_ = journal;
  host_->controls_taken(*this);
  // The clock goes on from the recording's last reading, which the journal has heard already.
  set_clock(clock);
  last_clock_ = clock;
  keys_.clear();
  host_->normal_time();
}

void Console::pause_passes(float passes) {
  if (!(passes >= 1.0f)) return;
  const auto whole = static_cast<std::int64_t>(std::floor(passes));
  host_->pause(*this, whole * (kNanosPerSecond / 1000));
}

void Console::restart_program(std::string_view name) {
  program_name_ = std::string(name);
  last_clock_.clear();
  clock_reads_ = 0;
  if (journal_ != nullptr) journal_->program(name);
  if (replay_ != nullptr) replay_->program(name);
  outcome_ = Outcome::kRunning;
  chain_target_.clear();
  cycles_ = 0;
  locks_on_ = false;
  keys_.clear();
}

}  // namespace console

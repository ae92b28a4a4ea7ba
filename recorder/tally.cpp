#include "recorder/tally.h"

#include <string>

#include "console/clock.h"

namespace recorder {

void Tally::begin(std::string_view date, std::string_view time) {
  so_far_ = {};
  so_far_.date = std::string(date);
  so_far_.start_time = std::string(time);
  previous_cycle_ = -1;
  same_program_ = false;
}

void Tally::resume(const console::FlightSoFar& so_far) {
  so_far_ = so_far;
  previous_cycle_ = -1;
  same_program_ = false;
}

void Tally::program(std::string_view name) {
  std::string upper;
  for (char c : name) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (so_far_.programs.find(upper) == std::string::npos) {
    so_far_.programs += (so_far_.programs.empty() ? "" : "+") + upper;
  }
  same_program_ = false;
}

void Tally::clock(std::int64_t cycle, std::string_view text) {
  if (!so_far_.last_clock.empty() && !(same_program_ && cycle == previous_cycle_)) {
    so_far_.flight_time_s += console::elapsed_s(console::clock_to_seconds(text),
                                                console::clock_to_seconds(so_far_.last_clock));
  }
  so_far_.last_clock = std::string(text);
  previous_cycle_ = cycle;
  same_program_ = true;
}

void TallyingJournal::program(std::string_view name) {
  tally_.program(name);
  if (next_ != nullptr) next_->program(name);
}

void TallyingJournal::clock(std::int64_t cycle, int read, std::string_view text) {
  tally_.clock(cycle, text);
  if (next_ != nullptr) next_->clock(cycle, read, text);
}

void TallyingJournal::key(std::int64_t cycle, std::string_view key) {
  if (next_ != nullptr) next_->key(cycle, key);
}

void TallyingJournal::line(std::int64_t cycle, std::string_view line) {
  if (next_ != nullptr) next_->line(cycle, line);
}

void TallyingJournal::paused(std::int64_t cycle, bool paused) {
  if (next_ != nullptr) next_->paused(cycle, paused);
}

void TallyingJournal::rate(std::int64_t cycle, int rate) {
  if (next_ != nullptr) next_->rate(cycle, rate);
}

void TallyingJournal::end(std::int64_t cycle, std::string_view how, std::uint64_t digest) {
  if (next_ != nullptr) next_->end(cycle, how, digest);
}

void TallyingJournal::tick() {
  if (next_ != nullptr) next_->tick();
}

void TallyingJournal::write_out() {
  if (next_ != nullptr) next_->write_out();
}

}  // namespace recorder

/*
 * Keeps a flight's course in memory and carries it between processes as one comma-separated
 * argument. TallyingJournal passes each journal call to the next sink, if there is one, and first
 * gives program and clock calls to a Tally. A Tally is set by begin or resume. After that, program
 * builds the list of programs flown, and clock adds the clock's advance between readings to the
 * flight time.
 */
#include "recorder/tally.h"

#include <charconv>
#include <string>
#include <vector>

#include "console/clock.h"

namespace recorder {

namespace {

// Checks the form only: ten characters, dashes at positions 4 and 7, and ASCII digits everywhere
// else.
bool is_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

// The fields of a comma-separated text; the last may be empty.
std::vector<std::string_view> fields(std::string_view text) {
  // Splits at every comma with no quoting, so "a,,b" gives three fields with an empty middle one,
  // and "" gives one empty field. The views point into text, so text must outlive them.
  std::vector<std::string_view> out;
  for (;;) {
    const std::size_t comma = text.find(',');
    out.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return out;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace

std::string flight_so_far_argument(const FlightSoFar& so_far) {
  // to_chars: the shortest text that reads back as the same number, whatever the locale.
  char seconds[64];
  // written.ptr marks the end of the digits; 64 characters hold any double's shortest form.
  const auto written = std::to_chars(seconds, seconds + sizeof seconds, so_far.flight_time_s);
  return so_far.date + "," + so_far.start_time + "," + so_far.programs + "," +
         std::string(seconds, written.ptr) + "," + so_far.last_clock;
}

std::optional<FlightSoFar> parse_flight_so_far(std::string_view text) {
  const auto field = fields(text);
  // There must be exactly five fields, so a comma inside any field, or a missing field, rejects
  // the whole text.
  if (field.size() != 5) return std::nullopt;
  FlightSoFar so_far;
  const std::string_view seconds = field[3];
  const auto [end, error] =
      std::from_chars(seconds.data(), seconds.data() + seconds.size(), so_far.flight_time_s);
  // The seconds must be non-empty, read to their last character and within [0, 1e12). "12x" stops
  // early and is refused. The negated comparison also refuses NaN, which fails >= 0.
  if (seconds.empty() || error != std::errc() || end != seconds.data() + seconds.size() ||
      !(so_far.flight_time_s >= 0 && so_far.flight_time_s < 1e12)) {
    return std::nullopt;
  }
  if (!is_date(field[0]) || !console::parse_clock_text(field[1])) return std::nullopt;
  // Only these three spellings are accepted, so "SKYROUTE+DEPART" is refused.
  if (field[2] != "DEPART" && field[2] != "SKYROUTE" && field[2] != "DEPART+SKYROUTE") {
    return std::nullopt;
  }
  // An empty last clock is allowed, since a flight holds it before its first reading.
  if (!field[4].empty() && !console::parse_clock_text(field[4])) return std::nullopt;
  // The fields are copied out of the views here, so the result does not depend on text's storage.
  so_far.date = field[0];
  so_far.start_time = field[1];
  so_far.programs = field[2];
  so_far.last_clock = field[4];
  return so_far;
}

void Tally::begin(std::string_view date, std::string_view time) {
  so_far_ = {};
  so_far_.date = std::string(date);
  so_far_.start_time = std::string(time);
  // With last_clock empty and no previous cycle, the first clock reading only sets the base and
  // adds no time.
  previous_cycle_ = -1;
  same_program_ = false;
}

void Tally::resume(const FlightSoFar& so_far) {
  so_far_ = so_far;
  // last_clock is kept from the other process, and same_program_ is false, so the first reading
  // here counts its advance from that process's last reading. For example, 100 seconds ending at
  // 10:00:00, then a reading of 10:00:05, gives 105.
  previous_cycle_ = -1;
  same_program_ = false;
}

void Tally::program(std::string_view name) {
  std::string upper;
  // Upper-cases ASCII letters only, so "skyroute" is stored as "SKYROUTE".
  for (char c : name) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  // This is a substring search, so a name already present, even as part of another, is not added
  // again. "depart" then "skyroute" gives "DEPART+SKYROUTE".
  if (so_far_.programs.find(upper) == std::string::npos) {
    so_far_.programs += (so_far_.programs.empty() ? "" : "+") + upper;
  }
  // A new program makes the next reading count, even in the same cycle as the last one.
  same_program_ = false;
}

void Tally::clock(std::int64_t cycle, std::string_view text) {
  // Time is skipped only for the very first reading and for a second reading in the same cycle of
  // the same program. Otherwise console::elapsed_s of the new and old second counts is added.
  if (!so_far_.last_clock.empty() && !(same_program_ && cycle == previous_cycle_)) {
    so_far_.flight_time_s += console::elapsed_s(console::clock_to_seconds(text),
                                                console::clock_to_seconds(so_far_.last_clock));
  }
  // last_clock takes every reading, even one that added nothing, so a skipped start-up reading
  // becomes the base for the next advance.
  so_far_.last_clock = std::string(text);
  previous_cycle_ = cycle;
  same_program_ = true;
}

void TallyingJournal::program(std::string_view name) {
  // The tally counts before the call is passed on, so the count does not depend on the recording.
  tally_.program(name);
  if (next_ != nullptr) next_->program(name);
}

void TallyingJournal::clock(std::int64_t cycle, int read, std::string_view text) {
  tally_.clock(cycle, text);
  if (next_ != nullptr) next_->clock(cycle, read, text);
}

// Calls the tally does not count are only passed on, and they are dropped when there is no next
// sink.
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

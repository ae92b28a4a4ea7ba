#pragma once
// The console both programs talk to: screen, keyboard, clock, random numbers and the way a
// program ends. The screen, key queue, clock offset and generator live here; a front end
// (the real terminal or the headless driver) supplies time, keys, typed lines and display.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/journal.h"
#include "console/keys.h"
#include "console/random.h"
#include "console/screen.h"

namespace console {

class Console;

// What differs between the real terminal and the headless driver.
class Host {
 public:
  virtual ~Host() = default;
  // The host's time of day in nanoseconds since local midnight (the virtual clock headless).
  virtual std::int64_t time_of_day_ns() = 0;
  // The pacing wait that begins every cycle. Keys that arrive meanwhile go to console.keys().
  virtual void wait_cycle(Console& console) = 0;
  // A pause of the given length (the briefing screens).
  virtual void pause(Console& console, std::int64_t nanos) = 0;
  // One typed line, echoed on the screen as it is typed; Enter is not part of it.
  virtual std::string read_line(Console& console) = 0;
  // Back to x1 from any time compression (see Console::normal_time).
  virtual void normal_time() {}
  // A replay has run out of its recording (the file was cut short): the front end shows what
  // there is and ends the process when the user is done.
  virtual void replay_over(Console& console) { (void)console; }
  // A replay no longer follows its recording (`why`, one line): the front end stops it and
  // ends the process with status 1 (the default says why on standard error and exits).
  virtual void replay_diverged(Console& console, const std::string& why);
  // The controls have been taken from a replay (see journal.h, Takeover): from this cycle on
  // the front end answers as in a flight of its own.
  virtual void controls_taken(Console& console) { (void)console; }
};

// How a program run finished.
enum class Outcome { kRunning, kEnded, kChained };

class Console {
 public:
  explicit Console(Host& host) : host_(&host) {}

  // Screen (rows 1-25, columns 1-80).
  void locate(int row, int column) { screen_.locate(row, column); }
  void print_text(std::string_view text, bool line_end);
  void print_number(float value, bool line_end);  // free format, one text for the room test
  void print_using(std::string_view picture, float value);
  void set_color(int foreground, int background) { screen_.set_color(foreground, background); }
  void clear_screen() { screen_.clear(); }
  // Row 25 is always free for the program; kept so that start-ups read as they should.
  void function_key_line_off() {}

  // Keyboard.
  void keyboard_locks_on() { locks_on_ = true; }
  // Never waits: "" when no key waits, else one key (see keys.h).
  std::string read_key();
  // Prints the prompt and "? ", reads a number; asks again after "?Redo from start".
  float input_line(std::string_view prompt);

  // Clock: this program's time of day, an offset from the host's.
  std::string read_clock();
  void set_clock(std::string_view text);
  std::int64_t clock_offset_ns() const { return clock_offset_ns_; }
  // Any offset is taken modulo one day.
  void set_clock_offset_ns(std::int64_t offset);
  // The unrounded time of day of this program, nanoseconds since midnight.
  std::int64_t time_of_day_ns();

  // Random numbers.
  void seed_random(int n) { random_.seed(n); }
  float random_unit() { return random_.next_unit(); }

  // Program flow. Both only record the request: the step that calls them returns at once,
  // and the program's cycle loop stops when ended() is true.
  void chain_program(std::string_view name);
  void end_program();
  bool ended() const { return outcome_ != Outcome::kRunning; }
  Outcome outcome() const { return outcome_; }
  const std::string& chain_target() const { return chain_target_; }  // lower case

  // Time compression ends: the flight has come to a part that must be flown at the pace of
  // the real clock (the approach is captured). A typed-number prompt, a hand-over and the end
  // of the flight end it by themselves.
  void normal_time() { host_->normal_time(); }

  // Pacing: every cycle of a program begins with this wait.
  void begin_cycle();
  // A pause of `passes` milliseconds (the delay loop); below 1 no pause.
  void pause_passes(float passes);
  std::int64_t cycle_count() const { return cycles_; }

  // Starts the next program on this console (headless hand-over): the screen stays.
  void restart_program(std::string_view name);
  const std::string& program_name() const { return program_name_; }

  // Line editing for front ends that deliver typed keys one at a time: applies one key to the
  // line being typed, echoing it. Returns true when the key ended the line (Enter).
  bool edit_line(std::string& line, std::string_view key);

  // The flight recorder that hears of every outside read, and in a replay the recording that
  // answers them instead of the front end (keys and lines then come from it alone).
  void set_journal(JournalSink* journal) { journal_ = journal; }
  JournalSink* journal() const { return journal_; }
  void set_replay(ReplaySource* replay) { replay_ = replay; }
  bool replaying() const { return replay_ != nullptr; }

  // Taking the controls from a replay (see journal.h, Takeover; null: a replay cannot be
  // taken over). take_controls_next_cycle asks for them at the start of the next cycle.
  void set_takeover(Takeover* takeover) { takeover_ = takeover; }
  bool can_take_controls() const { return replay_ != nullptr && takeover_ != nullptr; }
  void take_controls_next_cycle() { take_requested_ = can_take_controls(); }
  bool take_requested() const { return take_requested_; }

  const Screen& screen() const { return screen_; }
  Screen& screen() { return screen_; }
  KeyQueue& keys() { return keys_; }

  // A typed line holds at most this many characters; further typing is ignored.
  static constexpr std::size_t kMaxLine = 254;

 private:
  std::string fold_key(std::string key) const;
  // In a replay: stops the flight through the front end when the recording has run out or
  // the flight no longer follows it (neither returns).
  void check_replay();
  // The replay hands the controls to the front end: `first_cycle` is the first one flown (the
  // next as a cycle begins, the present one at a prompt the recording has no line for).
  void take_controls(std::int64_t first_cycle);

  Host* host_;
  Screen screen_;
  KeyQueue keys_;
  Random random_;
  bool locks_on_ = false;
  std::int64_t clock_offset_ns_ = 0;
  Outcome outcome_ = Outcome::kRunning;
  std::string chain_target_;
  std::string program_name_;
  std::int64_t cycles_ = 0;
  JournalSink* journal_ = nullptr;
  ReplaySource* replay_ = nullptr;
  Takeover* takeover_ = nullptr;
  bool take_requested_ = false;
  std::string last_clock_;  // the last reading reported to the journal
  int clock_reads_ = 0;     // clock readings so far in this cycle
};

// A program runs from its start-up until console.ended(): it calls console.begin_cycle() at
// the top of every cycle and returns once it has ended or chained.
using ProgramEntry = void (*)(Console&);

// A program on the console, as it introduces itself.
struct Program {
  std::string_view name;  // lower case, also the executable's file name
  ProgramEntry run;
  std::string_view about;  // one line on what it does
  std::string_view keys;   // its keys, a line each
};

}  // namespace console

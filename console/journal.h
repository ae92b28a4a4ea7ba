#pragma once
// What a program reads from outside, in the order it reads it: the clock readings, the keys,
// the typed lines. Everything else in a flight follows from these (the random numbers come
// from the clock), so a recording of them replays the flight exactly. The console reports the
// reads to a JournalSink (the flight recorder) and, in a replay, takes them from a
// ReplaySource instead of the front end. A replay may hand the controls to the pilot at the
// start of any cycle (Takeover): from then on the front end answers, and the flight is
// recorded as a flight of its own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

class Screen;

// A short fingerprint of a whole screen (characters and colours), to compare the last screen
// of a replay with the one recorded.
std::uint64_t screen_digest(const Screen& screen);

class JournalSink {
 public:
  virtual ~JournalSink() = default;
  // A program starts on this console (the first, or the next after a hand-over); cycles count
  // from 0 again.
  virtual void program(std::string_view name) = 0;
  // The clock read in `cycle` (its `read`th reading in that cycle, from 0), when it differs
  // from the reading before.
  virtual void clock(std::int64_t cycle, int read, std::string_view text) = 0;
  virtual void key(std::int64_t cycle, std::string_view key) = 0;
  virtual void line(std::int64_t cycle, std::string_view line) = 0;
  // The front end's time control: a pause begins or ends, the rate changes.
  virtual void paused(std::int64_t cycle, bool paused) = 0;
  virtual void rate(std::int64_t cycle, int rate) = 0;
  // The program ended ("ended") or handed over ("chained"), with its last screen.
  virtual void end(std::int64_t cycle, std::string_view how, std::uint64_t digest) = 0;
  // Called at every cycle, and at least once a second while the program waits for typing:
  // a chance to write what is buffered (at least once a second).
  virtual void tick() = 0;
  // Writes out what is buffered at once: the program is about to wait for the user.
  virtual void write_out() = 0;
};

class ReplaySource {
 public:
  virtual ~ReplaySource() = default;
  virtual void program(std::string_view name) = 0;
  // The clock text of the `read`th reading in `cycle`: the recorded one, or the last before.
  virtual std::string clock(std::int64_t cycle, int read) = 0;
  // The key read in `cycle`, "" for none.
  virtual std::string key(std::int64_t cycle) = 0;
  // The line typed at the prompt of `cycle`; nothing when the recording has none (it ended).
  virtual std::optional<std::string> line(std::int64_t cycle) = 0;
  // Whether the recording has run out before the flight did (a truncated file): nothing is
  // left to read, and `cycle`, the cycle just run, is the last one it records.
  virtual bool exhausted(std::int64_t cycle) const = 0;
  // Asked as each cycle begins, with the cycle just run: "" while the flight follows the
  // recording, else one line on why it no longer can (a record its cycle passed without
  // reading, a flight that runs past its recorded end, a recording whose clock has stopped).
  // A flight that has left its recording would otherwise run on for ever.
  virtual std::string diverged(std::int64_t cycle) = 0;
  // The last clock text a read was answered with ("00:00:00" before the first).
  virtual std::string last_clock() const = 0;
};

// Taking the controls from a replay. At the start of a cycle, before the cycle reads
// anything, the recording stops answering: the keys come from the front end, the rate drops
// to x1, and the program's clock goes on from the recording's last reading without a jump.
// The console asks for the takeover in three ways: at a cycle the takeover names (due), where
// a recording cut short runs out (at_end), and when asked to at the next cycle
// (Console::take_controls_next_cycle, the T key of a terminal replay).
class Takeover {
 public:
  virtual ~Takeover() = default;
  // Asked as each cycle of a replay begins: whether the controls pass to the pilot at this
  // cycle of `program` (its cycles count from 1, as Console::cycle_count does inside it).
  virtual bool due(std::string_view program, std::int64_t cycle) = 0;
  // Whether the controls pass where a recording cut short runs out, instead of the replay
  // stopping there (they pass at the cycle after its last recorded one).
  virtual bool at_end() const = 0;
  // The controls pass now, at `cycle` of `program`: returns the journal the flight is recorded
  // to from here on (null: it is not recorded). The replay's records up to here are its
  // beginning.
  virtual JournalSink* take(std::string_view program, std::int64_t cycle) = 0;
};

}  // namespace console

#pragma once
// The program's clock and the cycle deadlines of a real-time front end, under pause and time
// compression.
//
// The program's time runs `rate` times as fast as the real (monotonic) clock and stands still
// while frozen (paused, suspended, too small to see, help shown). Cycle deadlines are kept in
// program time, one period apart, and turned into real time only to wait for them, so that at
// any rate every cycle is due at the same program time as at x1: the same keys in the same
// cycles fly the same flight. Pure arithmetic on the times it is given, so it can be tested
// with an ideal clock.

#include <cstdint>

namespace console {

class Pacer {
 public:
  static constexpr int kMaxRate = 16;

  // `program_start_ns`: the program's time at real time `real_now_ns`.
  Pacer(std::int64_t period_ns, std::int64_t program_start_ns, std::int64_t real_now_ns);

  // The program's time at real time `real_now_ns` (not before the last call's).
  std::int64_t program_ns(std::int64_t real_now_ns) const;

  // The real time at which the next cycle is due. The first cycle, and the first after a
  // freeze or restart(), is due at once; after a stall of more than a period the cycles start
  // afresh instead of running the missed ones back to back.
  std::int64_t next_deadline(std::int64_t real_now_ns);
  // The real time at which the present cycle is due, at the present rate.
  std::int64_t deadline() const { return real_at(deadline_program_ns_); }
  // The next cycle runs at once (after a typed line or a pause of the program's own).
  void restart() {
    started_ = false;
    showing_key_ = false;
  }

  // A key for the program came at `real_now_ns` while the present cycle waited for its
  // deadline. A key's effect shows only in the readouts of the cycle after the one that reads
  // it, so when the key ends the wait (true) that cycle runs now and the next one at once
  // (next_deadline returns at once), and the cycles go on a period after them: no two cycles
  // are ever more than a period apart. A key ends the wait only when no key came in the
  // period before it: keys in quick succession wait for their cycles, one a cycle, so that
  // typing cannot make the flight run faster than its pace.
  bool key_came(std::int64_t real_now_ns);

  int rate() const { return rate_; }
  // x1, x2, x4, x8, x16: one step up or down; false when already at the end.
  bool faster(std::int64_t real_now_ns);
  bool slower(std::int64_t real_now_ns);
  void set_rate(int rate, std::int64_t real_now_ns);

  bool frozen() const { return frozen_ != 0; }
  // Reasons may overlap (paused and then suspended); the clock runs again when none is left.
  enum Reason : unsigned { kPaused = 1, kStopped = 2, kTooSmall = 4, kHelp = 8 };
  void freeze(Reason reason, std::int64_t real_now_ns);
  void thaw(Reason reason, std::int64_t real_now_ns);
  bool frozen_for(Reason reason) const { return (frozen_ & reason) != 0; }

 private:
  // Starts a new stretch of constant rate at `real_now_ns`.
  void rebase(std::int64_t real_now_ns);
  // The real time at which the program's clock reaches `program_ns` (rounded up).
  std::int64_t real_at(std::int64_t program_ns) const;

  std::int64_t period_ns_;                // one cycle, in program time
  std::int64_t base_real_ns_;             // real time at which the present stretch began
  std::int64_t base_program_ns_;          // program time at that moment
  std::int64_t deadline_program_ns_ = 0;  // the next cycle's due time, in program time
  bool started_ = false;
  bool showing_key_ = false;              // the next cycle shows a key's effect: it runs at once
  bool any_key_ = false;                  // a key has come
  std::int64_t last_key_program_ns_ = 0;  // when the last key came, in program time
  int rate_ = 1;
  unsigned frozen_ = 0;  // the Reasons that hold the clock
};

}  // namespace console

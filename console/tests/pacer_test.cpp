// The program's clock under pause and time compression, with an ideal real clock: every
// cycle wakes exactly at its deadline. At any rate, and across pauses and rate changes, each
// cycle must read the same clock as at x1.

#include "console/pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "console/clock.h"

namespace {

using console::clock_text_at;
using console::kNanosPerSecond;
using console::Pacer;

// What happens before a cycle: a rate change, or a freeze of some real length.
struct Event {
  int rate = 0;                // the rate to set, 0 for none
  std::int64_t frozen_ns = 0;  // real time spent frozen (paused), 0 for none
};

// The clock text each of `cycles` cycles reads, the real clock waking exactly at each deadline.
std::vector<std::string> fly(int pace, std::int64_t start_ns, int cycles,
                             const std::map<int, Event>& events = {}) {
  std::int64_t real = 5'000'000'000;  // any start
  Pacer pacer(kNanosPerSecond / pace, start_ns, real);
  std::vector<std::string> read;
  for (int n = 0; n < cycles; ++n) {
    if (const auto it = events.find(n); it != events.end()) {
      if (it->second.rate != 0) pacer.set_rate(it->second.rate, real);
      if (it->second.frozen_ns != 0) {
        const std::int64_t before = pacer.program_ns(real);
        pacer.freeze(Pacer::kPaused, real);
        real += it->second.frozen_ns;
        EXPECT_EQ(pacer.program_ns(real), before) << "the clock stands while frozen";
        pacer.thaw(Pacer::kPaused, real);
        EXPECT_EQ(pacer.program_ns(real), before) << "the frozen time never reaches it";
      }
    }
    const std::int64_t deadline = pacer.next_deadline(real);
    if (deadline > real) real = deadline;
    read.push_back(clock_text_at(pacer.program_ns(real)));
  }
  return read;
}

TEST(Pacer, EveryRateReadsTheSameClockInTheSameCycle) {
  // Paces that divide a second and one that does not; starts just before a whole second and
  // just before midnight, so that the cycles cross both.
  for (const int pace : {1, 3, 5, 60}) {
    for (const std::int64_t start :
         {12 * 3600 * kNanosPerSecond + 700'000'000, 86'398 * kNanosPerSecond + 123'456'789}) {
      const int cycles = pace * 5;
      const auto at_x1 = fly(pace, start, cycles);
      ASSERT_NE(at_x1.front(), at_x1.back());
      for (const int rate : {2, 4, 8, 16}) {
        EXPECT_EQ(fly(pace, start, cycles, {{0, {rate, 0}}}), at_x1)
            << "pace " << pace << ", rate x" << rate << ", from " << clock_text_at(start);
      }
      // Rate changes and pauses on the way change nothing either.
      const std::map<int, Event> mixed = {{1, {16, 0}},
                                          {2, {0, 7 * kNanosPerSecond}},
                                          {cycles / 3, {2, 0}},
                                          {cycles / 2, {8, 333'333'333}},
                                          {cycles - 2, {1, 0}}};
      EXPECT_EQ(fly(pace, start, cycles, mixed), at_x1) << "pace " << pace;
    }
  }
}

TEST(Pacer, CyclesComeRateTimesAsOftenAndTheClockRunsRateTimesAsFast) {
  for (const int rate : {1, 2, 4, 8, 16}) {
    std::int64_t real = 0;
    Pacer pacer(kNanosPerSecond / 5, 0, real);
    pacer.set_rate(rate, real);
    int cycles = 0;
    while (true) {
      const std::int64_t deadline = pacer.next_deadline(real);
      if (deadline > kNanosPerSecond) break;
      real = std::max(real, deadline);
      ++cycles;
    }
    EXPECT_EQ(cycles, 5 * rate + 1) << "x" << rate << ": the cycles in one real second";
    EXPECT_EQ(pacer.program_ns(kNanosPerSecond), rate * kNanosPerSecond) << "x" << rate;
  }
}

// The real times at which the cycles run while keys come at `keys` (real times, in order),
// the real clock waking exactly at each deadline or key, as the terminal waits: a key that
// ends the wait runs its cycle at once, any other waits for its cycle. Up to real time `until`.
std::vector<std::int64_t> cycles_with_keys(int pace, int rate,
                                           const std::vector<std::int64_t>& keys,
                                           std::int64_t until) {
  std::int64_t real = 0;
  Pacer pacer(kNanosPerSecond / pace, 12 * 3600 * kNanosPerSecond, real);
  pacer.set_rate(rate, real);
  std::vector<std::int64_t> ran;
  auto key = keys.begin();
  while (real < until) {
    const std::int64_t deadline = pacer.next_deadline(real);
    bool cut = false;
    for (; !cut && key != keys.end() && *key < deadline; ++key) {
      real = std::max(real, *key);
      cut = pacer.key_came(real);
    }
    if (!cut) real = std::max(real, deadline);
    ran.push_back(real);
  }
  return ran;
}

std::int64_t longest_gap(const std::vector<std::int64_t>& ran) {
  std::int64_t longest = 0;
  for (std::size_t i = 1; i < ran.size(); ++i) longest = std::max(longest, ran[i] - ran[i - 1]);
  return longest;
}

// A key shows at once: its cycle and the next run when it comes, and the panel never stands
// still for longer than a period, wherever in the period the key comes and at any rate.
TEST(Pacer, AKeyRunsItsCycleAndTheNextAtOnceAndNoGapExceedsAPeriod) {
  for (const int pace : {1, 5}) {
    for (const int rate : {1, 4}) {
      const std::int64_t period = kNanosPerSecond / pace / rate;  // in real time
      for (const int tenths : {0, 1, 3, 5, 7, 9}) {
        // Keys a few periods apart, each at the same point of a period (the cycles after a
        // key come a period after it).
        std::vector<std::int64_t> keys;
        for (std::int64_t at = 0; keys.size() < 5;) {
          at += 3 * period + tenths * period / 10 + 1;
          keys.push_back(at);
        }
        const auto ran = cycles_with_keys(pace, rate, keys, 20 * period);
        const std::string where = "pace " + std::to_string(pace) + " x" + std::to_string(rate) +
                                  ", keys " + std::to_string(tenths) + "/10 into a period";
        EXPECT_LE(longest_gap(ran), period) << where;
        for (const std::int64_t at : keys) {
          EXPECT_EQ(std::count(ran.begin(), ran.end(), at), 2)
              << where << ": the key's cycle and the one that shows it run when it comes";
        }
      }
    }
  }
}

// Keys in quick succession (faster than one a period) cannot make the cycles come more often
// than the pace, and the cycles still come a period apart at most.
TEST(Pacer, KeysInQuickSuccessionKeepThePace) {
  for (const int pace : {1, 5}) {
    const std::int64_t period = kNanosPerSecond / pace;
    for (const std::int64_t spacing : {period / 20, period / 3, period * 9 / 10}) {
      std::vector<std::int64_t> keys;
      for (std::int64_t at = period / 2; at < 30 * period; at += spacing) keys.push_back(at);
      const auto ran = cycles_with_keys(pace, 1, keys, 30 * period);
      const auto without = cycles_with_keys(pace, 1, {}, 30 * period);
      EXPECT_LE(longest_gap(ran), period) << "pace " << pace << ", keys " << spacing << " ns apart";
      // The first key adds its cycles; the ones after it are read one a cycle.
      EXPECT_LE(ran.size(), without.size() + 2)
          << "pace " << pace << ", keys " << spacing << " ns apart";
    }
  }
}

TEST(Pacer, RateStepsStopAtTheEnds) {
  Pacer pacer(kNanosPerSecond, 0, 0);
  EXPECT_FALSE(pacer.slower(0));
  std::vector<int> rates;
  while (pacer.faster(0)) rates.push_back(pacer.rate());
  EXPECT_EQ(rates, (std::vector<int>{2, 4, 8, 16}));
  EXPECT_TRUE(pacer.slower(0));
  EXPECT_EQ(pacer.rate(), 8);
}

TEST(Pacer, OverlappingFreezesHoldTheClockUntilTheLastOneEnds) {
  Pacer pacer(kNanosPerSecond, 1000, 0);
  pacer.freeze(Pacer::kPaused, 10);
  pacer.freeze(Pacer::kStopped, 20);
  pacer.thaw(Pacer::kPaused, 30);
  EXPECT_TRUE(pacer.frozen());
  EXPECT_EQ(pacer.program_ns(40), 1010);
  pacer.thaw(Pacer::kStopped, 50);
  EXPECT_FALSE(pacer.frozen());
  EXPECT_EQ(pacer.program_ns(60), 1020);
}

}  // namespace

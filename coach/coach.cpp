/*
 * Runs the coach line: H flips it on or off and stores the choice when a path was given, while
 * DEPART's trim keys W, L and S are followed from the moment they are typed to the cycle the
 * program reads them. key() queues each watched key with its read cycle. text() first calls
 * settle_pending(), which marks a key ignored when its cycle has come and its effect is missing,
 * and clears the mark once the effect shows. text() then returns the storage failure, nothing, or
 * the advice for the running program.
 */
#include "coach/coach.h"

#include <utility>

#include "coach/setting.h"
#include "console/console.h"
#include "depart/depart.h"
#include "depart/state.h"
#include "skyroute/core/state.h"
#include "skyroute/skyroute.h"

namespace coach {

namespace {

// Only one-character keys count; any other gives 0, which matches neither H nor a trim key.
char upper(const std::string& key) {
  if (key.size() != 1) return 0;
  const char c = key[0];
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool in_depart(const console::Console& console) {
  return console.program_name() == depart::kProgram.name;
}

// Whether DEPART has done what the trim key asks.
bool done(char key, const depart::State& s) {
  switch (key) {
    case 'W':
      return s.wheels_pos == depart::kUp;
    case 'L':
      return s.flaps_pos == depart::kUp;
    case 'S':
      return s.throttle_pos == depart::kThrottleClimb;
    default:
      return true;
  }
}

bool* flag(IgnoredKeys& ignored, char key) {
  switch (key) {
    case 'W':
      return &ignored.wheels;
    case 'L':
      return &ignored.flaps;
    case 'S':
      return &ignored.thrust;
    default:
      return nullptr;
  }
}

}  // namespace

Coach::Coach(bool on, std::optional<std::filesystem::path> choice)
    : on_(on), choice_(std::move(choice)) {}

bool Coach::key(console::Console& console, const std::string& key) {
  const char k = upper(key);
  if (k == kToggleKey) {
    on_ = !on_;
    if (choice_) {
      problem_ = write_choice(*choice_, on_);
      if (!problem_.empty()) problem_until_cycle_ = console.cycle_count() + kProblemCycles;
    }
    return true;
  }
  // A key typed at cycle 10 while two keys are queued gets read cycle 13 (10 + 2 + 1).
  if (in_depart(console) && !console.ended() && flag(ignored_, k) != nullptr) {
    const depart::State& s = depart::state();
    // L on the ground lowers the flaps: only the L that should raise them is watched.
    if (k != 'L' || s.airborne || s.altitude_ft > 0) {
      // The keys already waiting are read first, one a cycle.
      pending_.push_back(
          {k, console.cycle_count() + static_cast<long long>(console.keys().size()) + 1});
    }
  }
  return false;
}

void Coach::settle_pending(const console::Console& console) {
  if (!in_depart(console)) {
    pending_.clear();
    ignored_ = {};
    return;
  }
  const depart::State& s = depart::state();
  // Keys whose read cycle is still ahead stay queued; only W, L and S are ever queued, so flag()
  // is never null here.
  std::erase_if(pending_, [&](const Pending& p) {
    if (p.read_cycle > console.cycle_count()) return false;
    if (!done(p.key, s)) *flag(ignored_, p.key) = true;
    return true;
  });
  // A flag set earlier clears as soon as the key's effect shows, so the advice stops calling it
  // too early.
  for (const char k : {'W', 'L', 'S'}) {
    if (done(k, s)) *flag(ignored_, k) = false;
  }
}

std::string Coach::text(const console::Console& console) {
  settle_pending(console);
  if (!problem_.empty() && console.cycle_count() <= problem_until_cycle_) return problem_;
  // Nothing during a briefing, before the first cycle, or once the program has ended.
  if (!on_ || console.ended() || console.cycle_count() == 0) return {};
  if (in_depart(console)) return depart_advice(depart::state(), ignored_);
  if (console.program_name() == skyroute::kProgram.name) {
    return skyroute_advice(skyroute::state());
  }
  return {};
}

}  // namespace coach

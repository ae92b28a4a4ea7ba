#pragma once
// Every way a flight ends, and the word the logbook keeps for each kind of ending. SKYROUTE's
// debrief judges most of them, numbered as its State::end_cause holds them; DEPART ends a
// flight only by a takeoff failure or the trim abort (its hand-over to SKYROUTE is no ending).
// The logbook, the landing report and the flight's summary for the logbook read them here.

#include <string_view>

namespace skyroute {

enum class Ending {
  // SKYROUTE's endings, numbered as State::end_cause holds them.
  kCameToRest = 0,          // stopped on the runway after a good touchdown: success
  kCruiseCrash = 1,         // flew into the ground in the cruise
  kStall = 2,               // touched down nose high (the stall after a flare)
  kFinalApproachCrash = 3,  // touched down nose low on final approach
  kFlaredTooHigh = 4,       // flare begun above 100 feet
  kFlaredHigh = 5,          // flare begun above 80 feet, wheels up (see kFlaredHighWheelsDown)
  kBellyLanding = 6,        // touched down with the wheels up
  kTouchedDownOutside = 7,  // touched down outside the runway
  kNoFlare = 8,             // touched down without a flare
  kRolledOff = 9,           // rolled off the runway, or went around too low to climb away
  kMissedApproach = 10,     // went around
  // Not a number of end_cause of its own: cause 5 with the wheels down, a minor crash.
  kFlaredHighWheelsDown = 11,
  // DEPART's endings.
  kTailStrike,    // rotated too early or too far (DEPART's failure_kind 1)
  kOffTheRunway,  // left the runway at the side or ran out of it (failure_kind 2)
  kTrimAbort,     // not trimmed for the climb by 1,200 feet
};

// The word the logbook keeps for `ending`: its kind.
constexpr std::string_view logbook_word(Ending ending) {
  switch (ending) {
    case Ending::kCameToRest:
      return "success";
    case Ending::kFlaredHighWheelsDown:
      return "minor-crash";
    case Ending::kTouchedDownOutside:
    case Ending::kNoFlare:
    case Ending::kRolledOff:
      return "improper";
    case Ending::kMissedApproach:
      return "go-around";
    case Ending::kTailStrike:
    case Ending::kOffTheRunway:
      return "takeoff-failure";
    case Ending::kTrimAbort:
      return "abort";
    case Ending::kCruiseCrash:
    case Ending::kStall:
    case Ending::kFinalApproachCrash:
    case Ending::kFlaredTooHigh:
    case Ending::kFlaredHigh:
    case Ending::kBellyLanding:
      break;
  }
  return "crash";
}

// Whether the flight ended rolling on the runway after its touchdown: it came to rest there, or
// rolled off it.
constexpr bool ended_rolling(Ending ending) {
  return ending == Ending::kCameToRest || ending == Ending::kRolledOff;
}

}  // namespace skyroute

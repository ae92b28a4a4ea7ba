#include "coach/tests/follower.h"

#include <array>
#include <string_view>

namespace coach::testing {

namespace {

struct Entry {
  std::string_view phrase;
  std::string_view key;
  // For a prompt: the text before the number to type ("V, then 112.8").
  std::string_view number_after = {};
};

// In order: a line that holds several phrases is read by the first.
constexpr std::array<Entry, 32> kTable{{
    // DEPART
    {"Release the brake", "B"},
    {"Full thrust", "F"},
    {"Lower the flaps", "L"},
    {"Steer right", "."},
    {"Steer left", ","},
    {"Rotate", "2"},
    {"press W", "W"},
    {"Wheels up", "W"},
    {"press L", "L"},
    {"Flaps up", "L"},
    {"press S", "S"},
    {"Climb thrust", "S"},
    // SKYROUTE, the cruise
    {"Descend to", "8"},
    {"Climb to", "2"},
    {"Level off", "6"},
    {"Tune the ILS station", "V", "V, then "},
    {"Select the ILS radial", "R", "R, then "},
    {"Idle thrust", "S"},
    {"Flaps down", "L"},
    {"flaps down first", "L"},
    {"Ease the rudder left", ","},
    {"Ease the rudder right", "."},
    {"Turn right", "."},
    {"Turn left", ","},
    {"Centre the rudder", "/"},
    // the final approach and the runway
    {"Wheels down", "W"},
    {"Nose down", "8"},
    {"Nose up", "2"},
    {"Crab right", "."},
    {"Crab left", ","},
    {"Flare now", "6"},
    {"Reverse thrust", "Q"},
}};

}  // namespace

std::optional<Action> action_for(const std::string& coach_line) {
  for (const Entry& entry : kTable) {
    if (coach_line.find(entry.phrase) == std::string::npos) continue;
    Action action{std::string(entry.key), {}};
    if (!entry.number_after.empty()) {
      const auto at = coach_line.find(entry.number_after);
      if (at == std::string::npos) return std::nullopt;
      const auto from = at + entry.number_after.size();
      const auto to = coach_line.find_first_not_of("0123456789.", from);
      action.typed = coach_line.substr(from, to == std::string::npos ? to : to - from);
    }
    return action;
  }
  return std::nullopt;
}

}  // namespace coach::testing

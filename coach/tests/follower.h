#pragma once
// A pilot who knows nothing but the coach line: a small table from what the line says to the
// keys to press. The line is the whole of what it reads of the flight.

#include <optional>
#include <string>

namespace coach::testing {

// What to do on seeing a line: one key, and for a key that opens a prompt the number to type
// there (empty when none).
struct Action {
  std::string key;
  std::string typed;
};

// The first phrase of the table that the line holds decides; nothing when none does (then
// the pilot waits).
std::optional<Action> action_for(const std::string& coach_line);

}  // namespace coach::testing

#include "app/help_hint.h"

#include <array>

#include "app/programs.h"
#include "console/clock.h"

namespace app {

namespace {

// Whether the program named `name` has help pages to show.
bool has_help(std::string_view name) {
  const std::array programs{depart_program(), skyroute_program()};
  for (const Program& program : programs) {
    if (program.name == name) return program.help != nullptr;
  }
  return false;
}

}  // namespace

std::string HelpHint::text(const console::Console& console) {
  if (console.time_since_first_cycle_ns() >= kSeconds * console::kNanosPerSecond) return {};
  if (!has_help(console.program_name())) return {};
  return kText;
}

}  // namespace app

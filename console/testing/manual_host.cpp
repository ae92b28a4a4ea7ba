/*
 * Hands the console its queued typed lines, one per call, advancing the manual clock by
 * seconds_per_line for each.
 */
#include "console/testing/manual_host.h"

#include <gtest/gtest.h>

namespace console::testing {

std::string ManualHost::read_line(Console& console) {
  if (typed_lines.empty()) {
    ADD_FAILURE() << "the program asked for a typed line and the test gave none";
    return {};
  }
  advance_s(seconds_per_line);
  const std::string typed = typed_lines.front();
  typed_lines.pop_front();
  std::string line;
  // Replayed through edit_line, as if typed.
  for (char c : typed) console.edit_line(line, std::string(1, c));
  return line;
}

}  // namespace console::testing

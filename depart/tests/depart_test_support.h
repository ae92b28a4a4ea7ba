#pragma once
// Shared set-up of DEPART's in-process tests: a console on a hand-driven host, bound to the
// program's state, which starts from its start values.

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "console/testing/manual_host.h"
#include "depart/state.h"

namespace depart::testing {

class DepartTest : public ::testing::Test {
 protected:
  DepartTest() {
    bind_console(tc.console);
    reset_state();
    set_initial_values();
  }

  console::testing::TestConsole tc;
  State& s = state();
};

// One screen row as its character codes, 80 of them.
inline std::string row_text(const console::Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= console::kColumns; ++column) {
    text += static_cast<char>(screen.cell(row, column).ch);
  }
  return text;
}

// The row without its trailing blanks.
inline std::string row_trimmed(const console::Screen& screen, int row) {
  std::string text = row_text(screen, row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace depart::testing

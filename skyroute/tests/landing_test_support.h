#pragma once
// Shared set-up of the approach, touchdown and debrief tests: a fresh state bound to an
// in-process console, and reading back what a step left on the screen.

#include <gtest/gtest.h>

#include <string>

#include "console/cp437.h"
#include "console/testing/manual_host.h"
#include "skyroute/core/state.h"

namespace skyroute::testing {

// Every test starts from the state before start-up (all 0) and a blank normal-video screen.
class LandingTest : public ::testing::Test {
 protected:
  LandingTest() {
    state() = State{};
    state().deg_per_rad = 57.2958f;
    bind_console(term_.console);
  }

  console::Console& console() { return term_.console; }
  const console::Screen& screen() { return term_.console.screen(); }

  // The text of one screen row (1-25) from `first_column` on, without its trailing blanks;
  // box characters as UTF-8.
  std::string row_text(int row, int first_column = 1) {
    std::string text;
    for (int column = first_column; column <= console::kColumns; ++column) {
      text += console::cp437_to_utf8(screen().cell(row, column).ch);
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  bool reverse_at(int row, int column) { return screen().cell(row, column).reverse(); }
  unsigned char char_at(int row, int column) { return screen().cell(row, column).ch; }

 private:
  console::testing::TestConsole term_;
};

}  // namespace skyroute::testing

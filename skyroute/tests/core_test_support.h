#pragma once
// Shared set-up of the core and flight-model tests: the program started on an in-process
// console at a fixed time of day, and reading back cells of the screen.

#include <gtest/gtest.h>

#include <string>

#include "console/cp437.h"
#include "console/testing/manual_host.h"
#include "skyroute/core/startup.h"
#include "skyroute/core/state.h"

namespace skyroute::core_testing {

// Every test starts right after the start-up at 12:00:00: panel drawn, no cycle run yet.
class StartedTest : public ::testing::Test {
 protected:
  StartedTest() {
    bind_console(term_.console);
    start_up();
  }

  State& s() { return state(); }
  console::Console& console() { return term_.console; }
  console::testing::ManualHost& host() { return term_.host; }
  const console::Screen& screen() { return term_.console.screen(); }

  // The cells of one row from `column` on, `width` of them, box characters as UTF-8.
  std::string cells(int row, int column, int width) {
    std::string text;
    for (int c = column; c < column + width; ++c) {
      text += console::cp437_to_utf8(screen().cell(row, c).ch);
    }
    return text;
  }
  bool reverse_at(int row, int column) { return screen().cell(row, column).reverse(); }
  unsigned char char_at(int row, int column) { return screen().cell(row, column).ch; }

 private:
  console::testing::TestConsole term_;
};

}  // namespace skyroute::core_testing

#pragma once
// Whole-screen comparisons against fixture files.
//
// A fixture holds the screen as the headless driver prints it: 25 rows of text, a line ".",
// 25 rows of the colour map ('#' reverse, '.' normal), a line ".". Cells that change from run
// to run (a clock) are masked in code, so the file always shows a real screen.
//
// When a screen differs, the failure shows both versions row by row and the command that
// rewrites the fixture from the present output: AIRLINER_UPDATE_FIXTURES=1 <test command>.

#include <string>
#include <vector>

#include "console/screen.h"

namespace console::testing {

struct Mask {
  int row;     // 1-25
  int column;  // 1-80, first masked column
  int width;   // number of masked cells
};

// The screen and colour map in fixture form.
std::string fixture_text(const Screen& screen);

// Compares the screen with the fixture at `relative_path` (from the source tree's top).
// Returns an empty string when they agree, else a report of the differences.
std::string compare_with_fixture(const Screen& screen, const std::string& relative_path,
                                 const std::vector<Mask>& masks = {});
// The same for a screen already in fixture form (a terminal's capture, a driver's output).
std::string compare_with_fixture(const std::string& actual, const std::string& relative_path,
                                 const std::vector<Mask>& masks = {});

}  // namespace console::testing

// Use: EXPECT_SCREEN_MATCHES(console.screen(), "skyroute/tests/fixtures/panel.txt", {{1, 67, 8}});
#define EXPECT_SCREEN_MATCHES(screen, path, ...)                                   \
  do {                                                                             \
    const std::string airliner_report =                                            \
        ::console::testing::compare_with_fixture((screen), (path), ##__VA_ARGS__); \
    EXPECT_TRUE(airliner_report.empty()) << airliner_report;                       \
  } while (0)

// SKYROUTE in a real terminal (tmux at 80x25): the panel a user sees after the first readout
// update is the same screen, character for character and in reverse video, as the in-process
// fixture, with row 25 saying where the help is.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "console/testing/screen_fixture.h"
#include "console/testing/tmux_session.h"

namespace {

TEST(TerminalPanel, FirstReadoutsMatchTheFixture) {
  console::testing::TmuxSession tmux;
  if (!tmux.available()) return;  // the session has failed the test
  // One cycle a second: the first readouts stay on the screen for a whole second.
  tmux.start(80, 25, std::string(SKYROUTE_EXECUTABLE) + " --pace 1; sleep 30");
  std::string shown;
  ASSERT_TRUE(tmux.wait_for([&] {
    shown = console::testing::fixture_from_capture(tmux.capture(true));
    // Two equal captures in a row: not one taken while the next cycle was being drawn.
    return shown.find("195480") != std::string::npos &&
           shown == console::testing::fixture_from_capture(tmux.capture(true));
  })) << tmux.capture();
  // Row 25 is the front end's in the first seconds: it says where the help is.
  EXPECT_SCREEN_MATCHES(shown, "skyroute/tests/fixtures/core_startup_panel.txt",
                        {{1, 67, 8}, {25, 1, 80}});
  std::istringstream rows(shown);
  std::string row;
  for (int r = 1; r <= 25; ++r) std::getline(rows, row);
  EXPECT_EQ(row.substr(0, 16), "F1 or ? for help") << shown;
}

}  // namespace

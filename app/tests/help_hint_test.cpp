// Row 25 says that F1 or ? gives help while a program starts: through a briefing and for the
// first seconds of the flight's time after the first cycle, in each program that has help.

#include "app/help_hint.h"

#include <gtest/gtest.h>

#include "console/testing/manual_host.h"

namespace {

using console::kNanosPerSecond;

TEST(HelpHint, ShowsFromTheStartUntilEightSecondsAfterTheFirstCycle) {
  app::HelpHint hint;
  console::testing::TestConsole test;
  for (const char* program : {"depart", "skyroute"}) {
    SCOPED_TRACE(program);
    test.console.restart_program(program);
    EXPECT_EQ(hint.text(test.console), app::HelpHint::kText) << "at the start";
    test.host.advance_s(10);  // a briefing: no cycle yet
    EXPECT_EQ(hint.text(test.console), app::HelpHint::kText) << "through a briefing";
    test.host.cycle_step_ns = kNanosPerSecond / 5;
    test.console.begin_cycle();
    for (int cycle = 1; cycle <= 5 * app::HelpHint::kSeconds; ++cycle) {
      EXPECT_EQ(hint.text(test.console), app::HelpHint::kText) << "cycle " << cycle;
      test.console.begin_cycle();
    }
    EXPECT_EQ(hint.text(test.console), "") << app::HelpHint::kSeconds << " s after the first cycle";
    // A prompt's wait counts: the flight's time runs on while the pilot types.
    test.console.restart_program(program);
    test.console.begin_cycle();
    test.host.advance_s(app::HelpHint::kSeconds - 0.1);
    EXPECT_EQ(hint.text(test.console), app::HelpHint::kText);
    test.host.advance_s(0.1);
    EXPECT_EQ(hint.text(test.console), "") << "at a prompt";
  }
  // A program without help pages has nothing to point to.
  test.console.restart_program("console_demo");
  EXPECT_EQ(hint.text(test.console), "");
}

}  // namespace

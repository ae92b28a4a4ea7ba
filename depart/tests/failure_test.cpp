/*
 * Tests show_takeoff_failure, which draws the failure screen for s.failure_kind and ends the
 * program. Kind 1 is checked against a whole-screen fixture. Kind 2 chooses its cause texts from
 * the lateral offset, the runway distance and flaps_lowered, and each case is read back from rows
 * 11 and 14 to 20.
 */
#include "depart/failure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/testing/screen_fixture.h"
#include "depart_test_support.h"

namespace depart {
namespace {

using testing::DepartTest;
using testing::row_trimmed;

class FailureTest : public DepartTest {
 protected:
  // The cause texts, rows 14 to 19, without trailing blanks.
  std::vector<std::string> shown() const {
    std::vector<std::string> rows;
    for (int row = 14; row <= 19; ++row) rows.push_back(row_trimmed(tc.console.screen(), row));
    return rows;
  }
};

TEST_F(FailureTest, TailStrikeScreenEndsTheProgram) {
  s.failure_kind = 1;
  show_takeoff_failure();
  EXPECT_EQ(tc.console.outcome(), console::Outcome::kEnded);
  EXPECT_SCREEN_MATCHES(tc.console.screen(), "depart/tests/fixtures/failure_tail_strike.txt");
}

struct CauseCase {
  const char* what;
  float runway_dist_ft;
  float lateral_offset_ft;
  bool flaps_lowered;
  std::vector<std::string> rows_14_to_19;
};

// From these cases: an offset beyond 100 feet gives the off-side text even at exactly 10500 feet.
// Past 10500 feet gives the ran-out text instead, even when also off the side, with the distance
// past the end truncated (10500.4 shows 0 and 10623.7 shows 123). The flaps text appears only
// alongside the ran-out text.
TEST_F(FailureTest, RunwayCauseTexts) {
  const std::string ran_out = " YOU RAN OUT OF RUNWAY. AS A RESULT YOU ROLLED INTO THE";
  const CauseCase cases[] = {
      {"off the side, flaps never lowered",
       5000,
       -100.5f,
       false,
       {" YOU FAILED TO STAY WITHIN THE RUNWAY BOUNDARIES.",
        " AS A RESULT YOU VEERED OFF THE RUNWAY AND COLLIDED WITH", " THE RUNWAY LIGHTS.", "", "",
        ""}},
      {"off the side at exactly 10500 feet",
       10500,
       101,
       true,
       {" YOU FAILED TO STAY WITHIN THE RUNWAY BOUNDARIES.",
        " AS A RESULT YOU VEERED OFF THE RUNWAY AND COLLIDED WITH", " THE RUNWAY LIGHTS.", "", "",
        ""}},
      {"just past the end, flaps lowered",
       10500.4f,
       0,
       true,
       {ran_out, " MARSHLANDS LOCATED 0 FEET PAST THE END OF THE RUNWAY.", "", "", "", ""}},
      {"past the end and off the side, flaps never lowered",
       10623.7f,
       150,
       false,
       {ran_out, " MARSHLANDS LOCATED 123 FEET PAST THE END OF THE RUNWAY.", "", "",
        " YOU FORGOT TO LOWER THE FLAPS.",
        " AS A RESULT THE AIRCRAFT COULD NOT DEVELOP SUFFICIENT LIFT."}},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh console, so no text from an earlier case is left on the screen. The
    // state is not reset: only the four fields below are set again.
    console::testing::TestConsole fresh;
    bind_console(fresh.console);
    s.failure_kind = 2;
    s.runway_dist_ft = c.runway_dist_ft;
    s.lateral_offset_ft = c.lateral_offset_ft;
    s.flaps_lowered = c.flaps_lowered;
    show_takeoff_failure();
    std::vector<std::string> rows;
    for (int row = 14; row <= 19; ++row) rows.push_back(row_trimmed(fresh.console.screen(), row));
    EXPECT_EQ(rows, c.rows_14_to_19) << c.what;
    EXPECT_EQ(row_trimmed(fresh.console.screen(), 11),
              std::string(29, ' ') + "*** TAKEOFF FAILED***")
        << c.what;
    EXPECT_EQ(row_trimmed(fresh.console.screen(), 20), std::string(34, ' ') + "END OF PROGRAM")
        << c.what;
    EXPECT_TRUE(fresh.console.ended()) << c.what;
  }
}

// Rows 11 to 23 are reverse in every column except "END OF PROGRAM", the 14 cells of row 20 from
// column 35. At 10600 feet the text reports 10600 − 10500 = 100 feet past the end.
TEST_F(FailureTest, MessageFieldStaysReverseAroundTheEndText) {
  s.failure_kind = 2;
  s.runway_dist_ft = 10600;
  s.flaps_lowered = true;
  show_takeoff_failure();
  const auto& screen = tc.console.screen();
  for (int row = 11; row <= 23; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const bool in_end_text = row == 20 && column >= 35 && column < 49;
      EXPECT_EQ(screen.cell(row, column).reverse(), !in_end_text) << row << "," << column;
    }
  }
  EXPECT_EQ(shown()[1], " MARSHLANDS LOCATED 100 FEET PAST THE END OF THE RUNWAY.");
}

}  // namespace
}  // namespace depart

// The README carries the ASCII chart between two marker lines, and so does SKYROUTE's
// manual page once it has the markers; both must be the chart the program prints now.

#include <gtest/gtest.h>

#include <string>

#include "chart/chart.h"
#include "console/testing/text_fixture.h"

namespace {

TEST(ChartCopies, ReadmeHoldsTheAsciiChart) {
  const std::string report = console::testing::compare_marked_block(
      "README.md", "<!-- chart begin -->", "<!-- chart end -->",
      "```\n" + chart::render_chart(false) + "```\n");
  EXPECT_TRUE(report.empty()) << report;
}

// Skipped without a word while the page or its markers are not there.
TEST(ChartCopies, ManualPageHoldsTheAsciiChart) {
  const std::string report = console::testing::compare_marked_block(
      "man/skyroute.6", ".\\\" chart begin", ".\\\" chart end",
      console::testing::roff_block(chart::render_chart(false)), true);
  EXPECT_TRUE(report.empty()) << report;
}

TEST(ChartCopies, RoffBlockEscapesWhatRoffWouldRead) {
  EXPECT_EQ(console::testing::roff_block("a\\b\n.x\n'y\n-1\n\nplain\n"),
            ".nf\n.in 0\na\\eb\n\\&.x\n\\&\\(aqy\n\\-1\n\nplain\n.in\n.fi\n");
}

}  // namespace

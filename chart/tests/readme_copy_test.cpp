// The README and SKYROUTE's manual page carry the ASCII chart between two marker lines; both
// must be the chart the program prints now, and a copy whose markers are gone fails.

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

TEST(ChartCopies, ManualPageHoldsTheAsciiChart) {
  const std::string report = console::testing::compare_marked_block(
      "man/skyroute.6", ".\\\" chart begin", ".\\\" chart end",
      console::testing::roff_block(chart::render_chart(false)));
  EXPECT_TRUE(report.empty()) << report;
}

// A copy that is gone is no copy that agrees.
TEST(ChartCopies, AMissingFileOrMarkerIsReported) {
  const std::string chart = console::testing::roff_block(chart::render_chart(false));
  for (const auto& [file, begin] : {std::pair{"man/no-such-page.6", ".\\\" chart begin"},
                                    std::pair{"man/skyroute.6", ".\\\" no such marker"}}) {
    EXPECT_NE(console::testing::compare_marked_block(file, begin, ".\\\" chart end", chart), "")
        << file << ", " << begin;
  }
}

TEST(ChartCopies, RoffBlockEscapesWhatRoffWouldRead) {
  EXPECT_EQ(console::testing::roff_block("a\\b\n.x\n'y\n-1\n\nplain\n"),
            ".nf\n.in 0\na\\eb\n\\&.x\n\\&\\(aqy\n\\-1\n\nplain\n.in\n.fi\n");
}

}  // namespace

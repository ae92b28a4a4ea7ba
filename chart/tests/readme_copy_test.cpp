// The README carries the ASCII chart between two marker lines, and so does SKYROUTE's
// manual page once it has the markers; both must be the chart the program prints now.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "chart/chart.h"
#include "console/testing/text_fixture.h"

namespace {

// The chart as a no-fill block of roff at the left margin (its lines take up to 80 columns,
// so the page's usual indent would push them past a terminal's edge): backslashes written as
// \e, minus signs as \- (else they may print as hyphens), apostrophes as \(aq (else as
// closing quotes), and a line that starts with a control character (. or ') guarded by \&.
std::string roff_block(const std::string& text) {
  std::string block = ".nf\n.in 0\n";
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && (line[0] == '.' || line[0] == '\'')) block += "\\&";
    for (const char ch : line) {
      switch (ch) {
        case '\\':
          block += "\\e";
          break;
        case '-':
          block += "\\-";
          break;
        case '\'':
          block += "\\(aq";
          break;
        default:
          block += ch;
      }
    }
    block += '\n';
  }
  return block + ".in\n.fi\n";
}

TEST(ChartCopies, ReadmeHoldsTheAsciiChart) {
  const std::string report = console::testing::compare_marked_block(
      "README.md", "<!-- chart begin -->", "<!-- chart end -->",
      "```\n" + chart::render_chart(false) + "```\n");
  EXPECT_TRUE(report.empty()) << report;
}

// Skipped without a word while the page or its markers are not there.
TEST(ChartCopies, ManualPageHoldsTheAsciiChart) {
  const std::string report =
      console::testing::compare_marked_block("man/skyroute.6", ".\\\" chart begin", ".\\\" chart end",
                                           roff_block(chart::render_chart(false)), true);
  EXPECT_TRUE(report.empty()) << report;
}

TEST(ChartCopies, RoffBlockEscapesWhatRoffWouldRead) {
  EXPECT_EQ(roff_block("a\\b\n.x\n'y\n-1\n\nplain\n"),
            ".nf\n.in 0\na\\eb\n\\&.x\n\\&\\(aqy\n\\-1\n\nplain\n.in\n.fi\n");
}

}  // namespace

/*
 * Draws the chart's ruled tables from a span of columns. Rules are runs of horizontal glyphs with
 * a joint after each column. Rows are texts centred between vertical bars. A table head is a top
 * rule, a heading row and a crossing rule. Positions are formatted as degrees and minutes with the
 * hemisphere letter.
 */
#include "chart/ruled_table.h"

#include "text/layout.h"
#include "text/numbers.h"

namespace chart {

std::string rule(const Glyphs& g, std::span<const Column> columns, std::string_view left,
                 std::string_view cross, std::string_view right) {
  std::string line(left);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    for (int k = 0; k < columns[i].width; ++k) line += g.horizontal;
    // Every column but the last is followed by the crossing glyph; the last is followed by the
    // right end.
    line += i + 1 < columns.size() ? cross : right;
  }
  return line;
}

std::string row(const Glyphs& g, std::span<const Column> columns,
                const std::vector<std::string>& texts) {
  std::string line(g.vertical);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // A missing text leaves its cells blank, so a short list still gives a row of full width.
    line += text::centre(i < texts.size() ? texts[i] : "", columns[i].width);
    line += g.vertical;
  }
  return line;
}

std::vector<std::string> table_head(const Glyphs& g, std::span<const Column> columns) {
  std::vector<std::string> headings;
  for (const Column& column : columns) headings.emplace_back(column.heading);
  // The top rule's tees point down into the columns and the rule under the headings crosses them,
  // matching the upward tees of the bottom rule callers add.
  return {rule(g, columns, g.top_left, g.tee_down, g.top_right), row(g, columns, headings),
          rule(g, columns, g.tee_right, g.cross, g.tee_left)};
}

std::string position(const Glyphs& g, float value_deg, char hemisphere) {
  return text::degrees_minutes(value_deg, g.degree) + "'" + hemisphere;
}

}  // namespace chart

#pragma once
// The chart's tables: columns between vertical rules, with a rule above, below and under the
// headings; and the other pieces its sections share.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chart/glyphs.h"

namespace chart {

// The width of the chart's running text; one cell to spare of the 80.
inline constexpr int kTextWidth = 79;

struct Column {
  const char* heading;
  int width;  // cells between the rules, the blanks either side included
};

// A rule across the table: the left end, the crossings and the right end.
std::string rule(const Glyphs& g, std::span<const Column> columns, std::string_view left,
                 std::string_view cross, std::string_view right);

// One row: each text centred in its column (as many texts as columns).
std::string row(const Glyphs& g, std::span<const Column> columns,
                const std::vector<std::string>& texts);

// The rule above, the headings and the rule under them.
std::vector<std::string> table_head(const Glyphs& g, std::span<const Column> columns);

// A latitude or longitude as the OMEGA readout shows it: "40°38.0'N".
std::string position(const Glyphs& g, float value_deg, char hemisphere);

}  // namespace chart

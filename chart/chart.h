#pragma once
// The station chart: SKYROUTE's VOR/DME stations in a table and on a map, and the way to
// the approach gate, as plain text of at most 80 cells a line.

#include <string>

namespace chart {

// The whole chart, lines ending in '\n'. UTF-8 box, map and degree characters when `utf8`,
// else plain ASCII. No colour or other escapes.
std::string render_chart(bool utf8);

// Prints the chart to standard output for `skyroute --chart`: UTF-8 when the locale's
// character set is UTF-8. Returns the exit status: 0, or 1 after one line on standard error
// when the output cannot be written.
int print_chart();

}  // namespace chart

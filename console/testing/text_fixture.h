#pragma once
// Whole-text comparisons for what a program prints (the chart, the landing report): against
// a fixture file, and against a copy kept between two marker lines of another file (the
// README, the manual page). With AIRLINER_UPDATE_FIXTURES set the file is rewritten instead,
// as for the screen fixtures.

#include <functional>
#include <string>

namespace console::testing {

// Compares `actual` with the file at `relative_path` (from the source tree's top). Returns
// an empty string when they agree, else the differing lines and the command that rewrites
// the file.
std::string compare_with_text_fixture(const std::string& actual, const std::string& relative_path);

// The lines strictly between the line `begin` and the line `end` of the file at
// `relative_path`, compared with `expected`. Returns an empty string when they agree, else a
// report, also when the file or a marker is missing. With AIRLINER_UPDATE_FIXTURES set, those
// lines are replaced by `expected` and the rest of the file is left as it was.
std::string compare_marked_block(const std::string& relative_path, const std::string& begin,
                                 const std::string& end, const std::string& expected);

// Printed text as a no-fill block of roff at the left margin (its lines take up to 80 columns,
// so the page's usual indent would push them past a terminal's edge): backslashes written as
// \e, minus signs as \- (else they may print as hyphens), apostrophes as \(aq (else as
// closing quotes), and a line that starts with a control character (. or ') guarded by \&.
std::string roff_block(const std::string& text);

}  // namespace console::testing

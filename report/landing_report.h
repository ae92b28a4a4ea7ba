#pragma once
// The landing report: a recorded flight's final approach, drawn from the side and from above
// against the glide path and the centre line, the runway with the touchdown and where the
// aircraft stopped, and the last 50 feet cycle by cycle; every figure as the replayed program
// had it.

#include <filesystem>
#include <string>

#include "report/trace.h"

namespace report {

// The report, lines of at most 80 columns; braille and box drawing when `utf8`, else ASCII.
// One line when the flight never reached the final approach. Control bytes from the file
// (in its date, say) show as escapes such as \x1b.
std::string render_landing_report(const Flight& flight, bool utf8);

// Replays the recording and prints its report on standard output, in UTF-8 when the locale
// is. Returns the exit status: 0; 1 after one line on standard error when the flight never
// reached the final approach, does not replay as it was recorded or standard output cannot
// be written; 2 after one line when the recording cannot be read.
int print_landing_report(const std::filesystem::path& recording);

}  // namespace report

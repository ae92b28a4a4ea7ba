#pragma once
// The reference flights as flights/reference.txt lists them: each flight plan's name and the
// time of day it is flown from. The one table of them, for the tests and scripts/test.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace console::testing {

struct ReferenceFlight {
  std::string name;   // flights/NAME.flight, flown to the debrief flights/expected/NAME.txt
  std::string start;  // --start: the time of day the plan is made for, "HH:MM:SS"
};

// The table in `path`, in its order: a line "NAME HH:MM:SS" for each flight; blank lines and
// lines that begin with '#' are left out. Throws std::runtime_error naming the file and the
// line when it cannot be read, a line is not of that form or a name comes twice.
std::vector<ReferenceFlight> read_reference_flights(const std::filesystem::path& path);

// flights/reference.txt of the source tree, read once.
const std::vector<ReferenceFlight>& reference_flights();

// The start time of the reference flight `name`; throws std::runtime_error when the table has
// no such flight.
const std::string& reference_start(std::string_view name);

}  // namespace console::testing

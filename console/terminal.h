#pragma once
// The real terminal front end (ncursesw).

#include <string>

#include "console/app.h"

namespace console {

// Runs `program` in the terminal and ends the process: status 0 when the program ends,
// 1 when a hand-over fails, 2 when the terminal cannot be used. On a hand-over the next
// executable (beside this one) replaces this process in the same terminal.
// `programs` as run_main has them: the first is started, a replay hands over to the others in
// this process. `services` may be null.
[[noreturn]] void run_in_terminal(const Options& options, std::span<const Program> programs,
                                  const std::string& self_path, FlightServices* services);

}  // namespace console

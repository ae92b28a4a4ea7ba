#pragma once
// The real terminal front end (ncursesw).

#include <string>

#include "console/app.h"

namespace console {

// Runs `program` in the terminal and ends the process: status 0 when the program ends,
// 1 when a hand-over fails, 2 when the terminal cannot be used. On a hand-over the next
// executable (beside this one) replaces this process in the same terminal.
[[noreturn]] void run_in_terminal(const Options& options, const Program& program,
                                  const std::string& self_path);

}  // namespace console

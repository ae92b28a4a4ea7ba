#pragma once
// The lines the application keeps on row 25 beside the flight (see console/status_line.h),
// given to the front end before the first program starts.

#include <vector>

#include "app/options.h"
#include "console/status_line.h"

namespace app {

// Adds this flight's status lines to `add` in the order they take row 25 (the first with
// something to say is shown). They live as long as the process.
template <typename Host>
void add_status_lines(const Options& options, Host& host);

// The lines themselves, for both front ends.
std::vector<console::StatusLine*> status_lines(const Options& options);

template <typename Host>
void add_status_lines(const Options& options, Host& host) {
  for (console::StatusLine* line : status_lines(options)) host.add_status_line(line);
}

}  // namespace app

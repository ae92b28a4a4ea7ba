#pragma once
// What a front end shows over the program's screen: its own notice on row 25 (pause, time
// rate), which the programs leave free. The program's screen itself is never touched, so when
// the notice goes every cell is back as it was.

#include <string>
#include <string_view>

#include "console/screen.h"

namespace console {

// "PAUSED - P continues", "TIME x4", both, or "" at x1 and running.
std::string time_notice(bool paused, int rate);

// `screen` with `notice` written over row 25 (columns 1-79, in the normal colours); the cursor
// stays where the program left it.
Screen with_notice(const Screen& screen, std::string_view notice);

}  // namespace console

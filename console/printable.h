#pragma once
// Text from outside (a file, a path, a stored field) on its way to a terminal: every control
// byte is shown as an escape such as \x1b, so what a file holds can never move the cursor,
// clear the screen or set the window's title. Everything else passes as it is.

#include <string>
#include <string_view>

namespace console {

std::string printable(std::string_view text);

}  // namespace console

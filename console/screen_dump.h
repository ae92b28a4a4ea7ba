#pragma once
// The last screen of a program, written into the user's terminal after the program has left
// its full-screen mode, so the debrief and failure texts stay readable after exit.

#include <string>
#include <string_view>

#include "console/screen.h"

namespace console {

// Up to 25 lines, trailing normal blanks and trailing empty rows dropped. Reverse-video runs are
// wrapped in `reverse_on` and `reverse_off`. Box and arrow characters come out as UTF-8 when
// `utf8`, else as ASCII look-alikes (+ - | ^).
std::string screen_dump(const Screen& screen, bool utf8, std::string_view reverse_on,
                        std::string_view reverse_off);

// A terminal capability with its padding delays ("$<2>") taken out, so that it can be
// written as it stands.
std::string without_padding(std::string_view capability);

}  // namespace console

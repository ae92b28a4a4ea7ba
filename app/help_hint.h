#pragma once
// Row 25 at the start of each program: that F1 or ? gives help. Nothing else on the panel
// says so, and a first flight needs it most in its first moments.

#include <string>

#include "console/status_line.h"

namespace app {

class HelpHint : public console::StatusLine {
 public:
  // How long the hint shows: from the program's start (a briefing included) until this many
  // seconds of the flight's time after its first cycle.
  static constexpr int kSeconds = 8;
  static constexpr const char* kText = "F1 or ? for help";

  std::string text(const console::Console& console) override;
  // Beside the coach or a replay's notice, at the end of the row, rather than in their place.
  bool aside() const override { return true; }
};

}  // namespace app

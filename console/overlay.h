#pragma once
// What a front end shows over the program's screen: its own notice on row 25 (pause, time
// rate), which the programs leave free, or a help page over the whole screen. The program's screen
// itself is never touched, so when the notice goes every cell is back as it was.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace console {

// "PAUSED - P continues", "TIME x4", both, or "" at x1 and running.
std::string time_notice(bool paused, int rate);

// `screen` with `notice` written over row 25 (columns 1-79, in the normal colours); the cursor
// stays where the program left it.
Screen with_notice(const Screen& screen, std::string_view notice);

// One help page: 25 rows of plain text, row 1 first, each at most 80 characters.
using HelpPage = std::array<std::string, kRows>;
using HelpPages = std::vector<HelpPage>;

// The page as a screen of normal cells.
Screen help_screen(const HelpPage& page);

// The help a front end shows on F1 or ?, page by page: Esc, F1 or ? closes it, any other key
// turns the page (after the last, back to the first).
class HelpViewer {
 public:
  bool open() const { return page_ >= 0; }
  // Whether `key` opens the help.
  static bool opens(const std::string& key);
  void show(HelpPages pages);
  // A key while the help is open: closes it or turns the page.
  void key(const std::string& key);
  const HelpPage& page() const { return pages_[static_cast<std::size_t>(page_)]; }

 private:
  HelpPages pages_;
  int page_ = -1;  // the page shown, -1 when closed
};

}  // namespace console

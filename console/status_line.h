#pragma once
// Row 25 beyond the front end's own notices: what the application puts there on demand (a
// coach, a replay's notice, a hint at the start), and the keys that go with it. The programs
// leave row 25 free, so nothing a status line shows ever touches the program's screen.

#include <string>
#include <vector>

namespace console {

class Console;

class StatusLine {
 public:
  virtual ~StatusLine() = default;
  // The text for row 25 at this moment ("" when it has nothing to say). Asked whenever the
  // front end shows the screen; at most 79 characters are shown.
  virtual std::string text(const Console& console) = 0;
  // Whether this line is a hint that stands aside: it is shown at the right end of the row
  // beside the line that has something to say, when both fit, and never pushes it away.
  virtual bool aside() const { return false; }
  // A key pressed while no prompt reads a line, offered before the program sees it: whether
  // this line took it (the program then never sees it).
  virtual bool key(Console& console, const std::string& key) {
    (void)console;
    (void)key;
    return false;
  }
};

// The status lines of a front end, in order: the first with something to say is shown, and
// beside it the first aside line with something to say.
class StatusLines {
 public:
  void add(StatusLine* line) { lines_.push_back(line); }
  void clear() { lines_.clear(); }
  std::string text(const Console& console) const;
  std::string aside_text(const Console& console) const;
  bool key(Console& console, const std::string& key) const;

 private:
  std::vector<StatusLine*> lines_;
};

// Row 25 as a front end shows it: its time notice first (the pause and the rate are what the
// user must never miss), then the status line in what room is left, and `aside` at the right
// end of the row when it fits whole after them.
std::string row_notice(const std::string& time_notice, const std::string& status,
                       const std::string& aside = "");

}  // namespace console

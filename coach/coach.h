#pragma once
// The coach line: on row 25, the next thing to do in the flight (advice.h). H turns it on and
// off; in a flight in the terminal the choice is kept for the next flights (setting.h).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "coach/advice.h"
#include "console/status_line.h"

namespace coach {

inline constexpr char kToggleKey = 'H';

class Coach : public console::StatusLine {
 public:
  // `on` at the start; `choice` is where H stores the choice (none: it is not stored).
  Coach(bool on, std::optional<std::filesystem::path> choice);

  std::string text(const console::Console& console) override;
  // Takes H (either case) to turn the line on or off; watches DEPART's trim keys on their way
  // to the program, so that it can say when one was ignored. Takes no other key.
  bool key(console::Console& console, const std::string& key) override;

  bool on() const { return on_; }
  // The last failure to store the choice, one line ("" when none). Row 25 shows it for a few
  // cycles after the H that met it, whether the coach is on or off.
  const std::string& problem() const { return problem_; }

  // How many cycles row 25 shows a failure to store the choice.
  static constexpr long long kProblemCycles = 5;

 private:
  // A trim key on its way to DEPART: read in cycle `read_cycle`.
  struct Pending {
    char key = 0;
    long long read_cycle = 0;
  };
  void settle_pending(const console::Console& console);

  bool on_;
  std::optional<std::filesystem::path> choice_;
  std::string problem_;
  long long problem_until_cycle_ = -1;
  std::vector<Pending> pending_;
  IgnoredKeys ignored_;
};

}  // namespace coach

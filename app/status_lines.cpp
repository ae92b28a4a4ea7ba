#include "app/status_lines.h"

#include "app/help_hint.h"

namespace app {

std::vector<console::StatusLine*> status_lines(const Options& options) {
  (void)options;
  static HelpHint help_hint;
  return {&help_hint};
}

}  // namespace app

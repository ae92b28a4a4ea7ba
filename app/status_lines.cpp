#include "app/status_lines.h"

namespace app {

std::vector<console::StatusLine*> status_lines(const Options& options) {
  (void)options;
  return {};
}

}  // namespace app

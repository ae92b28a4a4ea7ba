#include "console/terminal.h"

#include <cstdio>
#include <cstdlib>

namespace console {

void run_in_terminal(const Options&, const Program& program, const std::string&) {
  std::fprintf(stderr, "%.*s: the terminal front end is not built yet; use --headless\n",
               static_cast<int>(program.name.size()), program.name.data());
  std::exit(2);
}

}  // namespace console

#include "skyroute/skyroute.h"

namespace skyroute {

void run(console::Console& console) {
  console.clear_screen();
  console.locate(12, 20);
  console.print_text("SKYROUTE IS NOT BUILT YET", true);
  console.end_program();
}

}  // namespace skyroute

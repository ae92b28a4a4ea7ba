#include "depart/depart.h"

namespace depart {

void run(console::Console& console) {
  console.clear_screen();
  console.locate(12, 20);
  console.print_text("DEPART IS NOT BUILT YET", true);
  console.end_program();
}

}  // namespace depart

/*
 * Adds the keys every flight shares to a key table, in the same two-column layout as each
 * program's own keys.
 */
#include "help/common.h"

namespace help {

void flight_keys(PageText& page) {
  page.key("P", "pause; P again continues");
  page.key("+ -", "time faster / slower: x1, x2, x4, x8, x16");
  page.key("F1 ?", "this help; Esc, F1 or ? takes you back to the flight");
  page.key("H", "the coach on row 25, the next thing to do: on or off");
}

}  // namespace help

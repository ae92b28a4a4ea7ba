#pragma once
// Entries that both programs' help pages share.

#include "help/page.h"

namespace help {

// The keys every flight has beside its own: pause, the time rate and this help.
void flight_keys(PageText& page);

}  // namespace help

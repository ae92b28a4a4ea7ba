#pragma once
// The terminal front end's one blocking call: wait for a key on standard input, a signal or a
// timeout. Linux and the BSDs have ppoll; where it is missing (macOS) pselect does the same
// work. The build chooses (CMake's check for ppoll, or AIRLINER_FORCE_PSELECT).

#include <signal.h>
#include <time.h>

namespace console {

enum class InputWait {
  kNothing,  // the timeout passed, or a signal came
  kInput,    // standard input has something to read
  kGone,     // the terminal has hung up or failed: nothing will ever come
};

// Waits with `mask` as the signal mask (so that a signal let in by it ends the wait) until
// standard input has something to read or `timeout` has passed (null: no timeout).
InputWait wait_for_input(const timespec* timeout, const sigset_t* mask);

}  // namespace console

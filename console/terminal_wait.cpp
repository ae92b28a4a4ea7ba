/*
 * Blocks on standard input with the caller's signal mask and timeout, through pselect or ppoll as
 * the build defines, and sorts the outcome three ways. A signal interrupting the wait counts as
 * nothing; any other failure, a hang-up, an error or a readable descriptor holding zero bytes
 * counts as gone.
 */
#include "console/terminal_wait.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#ifdef AIRLINER_WAIT_WITH_PSELECT
#include <sys/select.h>
#else
#include <poll.h>
#endif

namespace console {

namespace {

// A closed terminal reads as ready with nothing in it.
bool nothing_to_read() {
  int waiting_bytes = 0;
  // If the ioctl fails this answers false, so a ready descriptor then counts as input rather than
  // gone.
  return ioctl(STDIN_FILENO, FIONREAD, &waiting_bytes) == 0 && waiting_bytes == 0;
}

}  // namespace

#ifdef AIRLINER_WAIT_WITH_PSELECT

InputWait wait_for_input(const timespec* timeout, const sigset_t* mask) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(STDIN_FILENO, &readable);
  const int ready = pselect(STDIN_FILENO + 1, &readable, nullptr, nullptr, timeout, mask);
  if (ready < 0) return errno == EINTR ? InputWait::kNothing : InputWait::kGone;
  if (ready == 0 || !FD_ISSET(STDIN_FILENO, &readable)) return InputWait::kNothing;
  return nothing_to_read() ? InputWait::kGone : InputWait::kInput;
}

#else

InputWait wait_for_input(const timespec* timeout, const sigset_t* mask) {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  const int ready = ppoll(&fd, 1, timeout, mask);
  if (ready < 0) return errno == EINTR ? InputWait::kNothing : InputWait::kGone;
  if (ready == 0) return InputWait::kNothing;
  if ((fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return InputWait::kGone;
  return (fd.revents & POLLIN) != 0 && nothing_to_read() ? InputWait::kGone : InputWait::kInput;
}

#endif

}  // namespace console

#include "platform/waiter_posix.h"

#include <poll.h>

#include <climits>

namespace quindle {

int pollTimeoutFor(Micros deadline, Micros now) {
  if (deadline == kNoDeadline) return -1;
  if (deadline <= now) return 0;
  // Differences that overflow or exceed poll's range wait as long as poll can;
  // the caller comes back and waits again.
  if (now < 0 && deadline > INT64_MAX + now) return INT_MAX;
  Micros left = deadline - now;
  Micros milliseconds = left / 1000 + (left % 1000 != 0 ? 1 : 0);
  return milliseconds > INT_MAX ? INT_MAX : static_cast<int>(milliseconds);
}

void PosixWaiter::wait(Micros deadline, bool serial) {
  pollfd watched[2];
  nfds_t count = 0;
  const int serialFd = serial ? serial_.descriptor() : -1;
  for (int fd : {keyboard_.descriptor(), serialFd}) {
    if (fd >= 0) watched[count++] = pollfd{fd, POLLIN, 0};
  }
  // EINTR simply returns: the caller re-checks what it waits for, and a
  // resize signal gets its repaint.
  int ready = ::poll(watched, count, pollTimeoutFor(deadline, clock_.now()));
  if (ready <= 0) return;
  for (nfds_t i = 0; i < count; ++i) {
    // A hung-up serial line stays readable for ever; letting the port look at
    // it lets the port stop offering it, so later waits do not spin.
    if (watched[i].fd == serialFd && (watched[i].revents & (POLLHUP | POLLERR)) != 0) {
      serial_.available();
    }
  }
}

}  // namespace quindle

#include "platform/waiter_posix.h"

#include <poll.h>

#include <climits>
#include <vector>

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
  std::vector<pollfd> watched;
  const int serialFd = serial ? serial_.descriptor() : -1;
  for (int fd : {keyboard_.descriptor(), serialFd}) {
    if (fd >= 0) watched.push_back(pollfd{fd, POLLIN, 0});
  }
  if (extra_ != nullptr) {
    for (const WatchedDescriptor& d : *extra_) {
      const short events = static_cast<short>((d.input ? POLLIN : 0) | (d.output ? POLLOUT : 0));
      if (d.fd >= 0) watched.push_back(pollfd{d.fd, events, 0});
    }
  }
  const nfds_t count = watched.size();
  // EINTR simply returns: the caller re-checks what it waits for, and a
  // resize signal gets its repaint.
  int ready = ::poll(watched.data(), count, pollTimeoutFor(deadline, clock_.now()));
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

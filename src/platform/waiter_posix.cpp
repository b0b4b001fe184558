#include "platform/waiter_posix.h"

#include <poll.h>
#include <sys/prctl.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace quindle {

namespace {

// The longest single wait; the caller comes back and waits again.
constexpr Micros kLongestWait = static_cast<Micros>(INT_MAX) * 1000;

}  // namespace

std::optional<timespec> pollTimeoutFor(Micros deadline, Micros now) {
  if (deadline == kNoDeadline) return std::nullopt;
  Micros left = 0;
  if (deadline > now) {
    // A difference that overflows waits the longest.
    left = now < 0 && deadline > INT64_MAX + now ? kLongestWait
                                                 : std::min(deadline - now, kLongestWait);
  }
  return timespec{static_cast<time_t>(left / kMicrosPerSecond),
                  static_cast<long>(left % kMicrosPerSecond) * 1000};
}

PosixWaiter::PosixWaiter(Keyboard& keyboard, SerialPort& serial, Clock& clock)
    : keyboard_(keyboard), serial_(serial), clock_(clock) {
  ::prctl(PR_SET_TIMERSLACK, 1UL);  // a nanosecond: none to speak of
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
  const std::optional<timespec> timeout = pollTimeoutFor(deadline, clock_.now());
  int ready = ::ppoll(watched.data(), count, timeout ? &*timeout : nullptr, nullptr);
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

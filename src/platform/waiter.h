// The one place where the program blocks: until a key or (when `serial` is
// set) serial characters arrive, or a deadline passes, whichever comes first.
// Spurious returns are allowed; callers re-check what they wait for. Serial
// characters are waited for only when someone will take them, so characters
// nobody wants just now cannot keep waking the program; while a reply is on
// its way, the link sleeps through those that cannot decide anything yet.
#pragma once

#include <vector>

#include "platform/clock.h"

namespace quindle {

// A descriptor a wait watches besides the keyboard and the serial port (the
// rig-control port's sockets): always for input, for output too when asked.
struct WatchedDescriptor {
  int fd = -1;
  bool input = true;
  bool output = false;
};

class Waiter {
 public:
  virtual ~Waiter() = default;
  virtual void wait(Micros deadline, bool serial) = 0;
  // The descriptors the next waits watch as well; null for none. The list
  // stays the caller's and must outlive the waits.
  void watchAlso(const std::vector<WatchedDescriptor>* descriptors) { extra_ = descriptors; }

 protected:
  const std::vector<WatchedDescriptor>* extra_ = nullptr;
};

}  // namespace quindle

// The one place where the program blocks: until a key or (when `serial` is
// set) serial characters arrive, or a deadline passes, whichever comes first.
// Spurious returns are allowed; callers re-check what they wait for. Serial
// characters are waited for only when someone will take them, so characters
// nobody wants just now cannot keep waking the program.
#pragma once

#include "platform/clock.h"

namespace quindle {

class Waiter {
 public:
  virtual ~Waiter() = default;
  virtual void wait(Micros deadline, bool serial) = 0;
};

}  // namespace quindle

// The one place where the program blocks: until a key or serial characters
// arrive, or a deadline passes, whichever comes first. Spurious returns are
// allowed; callers re-check what they wait for.
#pragma once

#include "platform/clock.h"

namespace quindle {

class Waiter {
 public:
  virtual ~Waiter() = default;
  virtual void wait(Micros deadline) = 0;
};

}  // namespace quindle

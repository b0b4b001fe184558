// The message that a memory file could not be read or written.
#pragma once

#include <string>
#include <vector>

#include "platform/cells.h"
#include "screen/screen.h"

namespace quindle {

// Shown while it lives: the file's name, what went wrong (`what`, e.g. "not
// saved") and the system's `reason`, where the operator is looking: the menu
// window in the normal display mode, row 25 in the full-list display mode,
// on the visible page even in the middle of an off-screen update. When it
// goes it puts back what it covered, the position and the colours.
class MemoryFileMessage {
 public:
  MemoryFileMessage(Screen& screen, const std::string& fileName, const std::string& what,
                    const std::string& reason);
  ~MemoryFileMessage();
  MemoryFileMessage(const MemoryFileMessage&) = delete;
  MemoryFileMessage& operator=(const MemoryFileMessage&) = delete;

 private:
  Screen& screen_;
  KeepDrawingState keep_;
  std::vector<Cell> covered_;
  bool fullList_;
};

}  // namespace quindle

// The text console: shows one page of cells and the cursor, and beeps.
#pragma once

#include "platform/cells.h"

namespace quindle {

class Console {
 public:
  virtual ~Console() = default;
  // Makes the terminal show `page` and the cursor; only cells that differ from
  // what the terminal already shows are sent.
  virtual void show(const Page& page, const CursorPlace& cursor) = 0;
  virtual void beep() = 0;
  // Hands the terminal to another program (the command shell) and takes it
  // back; after resume the next show repaints every cell.
  virtual void suspend() = 0;
  virtual void resume() = 0;
};

}  // namespace quindle

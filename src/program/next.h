// What the main loop does after a key's handler or an operation has run.
#pragma once

namespace quindle {

// Ordered from staying to leaving: of two asked for in one pass of the main
// loop, the later one wins (further).
enum class Next {
  stay,     // another pass of the main loop
  restart,  // start again from the files' check: after the shell, and after a
            // failed exchange, once the error box is answered
  end,      // Quit: shutdown, then the program ends
};

// The one of `a` and `b` that leads further out of the main loop.
constexpr Next further(Next a, Next b) {
  return a < b ? b : a;
}

}  // namespace quindle

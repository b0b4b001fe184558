// The key handlers of the transceiver operations. Until each operation is
// built, its handler opens and closes an empty menu operation, so that the
// main loop's key states and the screen restore can already be exercised.
#pragma once

namespace quindle {

struct Program;


}  // namespace quindle

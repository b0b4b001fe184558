#pragma once

#include "core/startup.h"

namespace quindle {

// The main event loop; leaves through shutdown or a restart.
Flow mainLoop(Program& program);

}  // namespace quindle

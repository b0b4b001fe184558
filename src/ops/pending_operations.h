// The key handlers of the transceiver operations. Until each operation is
// built, its handler opens and closes an empty menu operation, so that the
// main loop's key states and the screen restore can already be exercised.
#pragma once

namespace quindle {

struct Program;

void memoryFilesMenu(Program& program);                // F6
void scanMenu(Program& program);                       // F7
void frequencySweep(Program& program, int direction);  // Up +1, Down -1
void offsetSweep(Program& program, int direction);     // Right +10, Left -10
void toggleTransmit(Program& program);                 // PgDn

}  // namespace quindle

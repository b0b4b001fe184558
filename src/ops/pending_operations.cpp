#include "ops/pending_operations.h"

#include "ops/operation.h"

namespace quindle {
namespace {

// Stands in for an operation not built yet: the menu operation opens and
// closes again at once.
void emptyOperation(Program& program) {
  beginMenuOperation(program);
  finishOperation(program);
}

}  // namespace

void memoryFilesMenu(Program& program) {
  emptyOperation(program);
}
void scanMenu(Program& program) {
  emptyOperation(program);
}
void frequencySweep(Program& program, int) {
  emptyOperation(program);
}
void offsetSweep(Program& program, int) {
  emptyOperation(program);
}
void toggleTransmit(Program& program) {
  emptyOperation(program);
}

}  // namespace quindle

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


}  // namespace quindle

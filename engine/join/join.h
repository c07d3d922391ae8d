#pragma once
#include "engine/run/operation.h"

namespace engine {

// Rebuilds a file from the split-file set whose first file is selected.
// Always ends through an end sequence (throws OperationEnded).
void run_join(Operation& operation);

}  // namespace engine

#pragma once
#include "engine/run/operation.h"

namespace engine {

// Cuts the selected file (or a new archive of the source folder) into a
// split-file set in the destination folder. Returns after a normal end;
// every other end runs an end sequence and throws OperationEnded.
void run_split(Operation& operation);

}  // namespace engine

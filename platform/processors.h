#pragma once
// How many processors this process may run on: those its affinity allows
// (taskset, a container's cpuset), not every one the machine has.

namespace platform {

// At least 1.
unsigned usable_processors();

}  // namespace platform

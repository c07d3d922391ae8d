/*
 * Counts the affinity mask's processors, falling back to the standard library's figure.
 */
#include "platform/processors.h"

#include <sched.h>
#include <thread>

namespace platform {

unsigned usable_processors() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int count = CPU_COUNT(&allowed);
    if (count > 0) return static_cast<unsigned>(count);
  }
  // Reached, for example, when the kernel's mask outgrows cpu_set_t.
  const unsigned machine = std::thread::hardware_concurrency();
  // hardware_concurrency() may return 0 for unknown.
  return machine > 0 ? machine : 1;
}

}  // namespace platform

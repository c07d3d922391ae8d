/*
 * Holds the single fault check that all threads share; relaxed ordering publishes only the pointer
 * itself.
 */
#include "platform/faults.h"

namespace platform {

namespace detail {
std::atomic<FaultCheck> installed_fault_check{nullptr};
}  // namespace detail

void install_fault_check(FaultCheck check) {
  detail::installed_fault_check.store(check, std::memory_order_relaxed);
}

}  // namespace platform

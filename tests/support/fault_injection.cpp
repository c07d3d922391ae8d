/*
 * Keeps one process-wide list of armed faults and counts them down as the platform reports its
 * operations. Arming, clearing and firing each reinstall or remove the platform's hook to match
 * whether the list is empty.
 */
#include "tests/support/fault_injection.h"

#include "platform/errors.h"

#include <cstddef>
#include <vector>

namespace testing_support {

namespace {

using platform::FaultOp;

struct ArmedFault {
  FaultOp op;
  int remaining;
  int errno_value;
  int channel;
  std::function<void()> action;  // set: runs instead of the failure
};

std::vector<ArmedFault>& armed() {
  static std::vector<ArmedFault> faults;
  return faults;
}

void check_armed_faults(FaultOp op, int channel);

// The platform asks only while a fault is armed.
void install_while_armed() {
  platform::install_fault_check(armed().empty() ? nullptr : &check_armed_faults);
}

void check_armed_faults(FaultOp op, int channel) {
  auto& faults = armed();
  // By index: an action may arm or clear faults while it runs.
  for (std::size_t i = 0; i < faults.size();) {
    ArmedFault& fault = faults[i];
    // The count is lowered last, so an operation of another kind or channel leaves it alone. Armed
    // with 3, it goes 2, 1, 0 and fires at the third match.
    if (fault.op != op || (fault.channel != platform::kAnyChannel && fault.channel != channel) ||
        --fault.remaining > 0) {
      ++i;
      continue;
    }
    // Taken out of the list first: the fault fires once, and an action that changes the list
    // cannot destroy itself while running.
    ArmedFault due = std::move(fault);
    faults.erase(faults.begin() + static_cast<std::ptrdiff_t>(i));
    install_while_armed();
    if (!due.action) throw platform::Error::from_errno(due.errno_value);
    due.action();
  }
}

}  // namespace

void inject_fault(FaultOp op, int nth, int errno_value, int channel) {
  armed().push_back({op, nth, errno_value, channel, {}});
  install_while_armed();
}

void inject_action(FaultOp op, int nth, std::function<void()> action, int channel) {
  armed().push_back({op, nth, 0, channel, std::move(action)});
  install_while_armed();
}

void clear_faults() {
  armed().clear();
  install_while_armed();
}

}  // namespace testing_support

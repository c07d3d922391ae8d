#include "platform/faults.h"

#include "platform/errors.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace platform {

namespace {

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

}  // namespace

void inject_fault(FaultOp op, int nth, int errno_value, int channel) {
  armed().push_back({op, nth, errno_value, channel, {}});
}

void inject_action(FaultOp op, int nth, std::function<void()> action, int channel) {
  armed().push_back({op, nth, 0, channel, std::move(action)});
}

void clear_faults() {
  armed().clear();
}

void check_fault(FaultOp op, int channel) {
  auto& faults = armed();
  if (faults.empty()) return;  // the usual case: one test of an empty vector
  // By index: an action may arm or clear faults while it runs.
  for (std::size_t i = 0; i < faults.size();) {
    ArmedFault& fault = faults[i];
    if (fault.op != op || (fault.channel != kAnyChannel && fault.channel != channel) ||
        --fault.remaining > 0) {
      ++i;
      continue;
    }
    ArmedFault due = std::move(fault);
    faults.erase(faults.begin() + static_cast<std::ptrdiff_t>(i));
    if (!due.action) throw Error::from_errno(due.errno_value);
    due.action();
  }
}

}  // namespace platform

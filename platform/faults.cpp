#include "platform/faults.h"

#include "platform/errors.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

struct ArmedFault {
  FaultOp op;
  int remaining;
  int errno_value;
  int channel;
};

std::vector<ArmedFault>& armed() {
  static std::vector<ArmedFault> faults;
  return faults;
}

}  // namespace

void inject_fault(FaultOp op, int nth, int errno_value, int channel) {
  armed().push_back({op, nth, errno_value, channel});
}

void clear_faults() {
  armed().clear();
}

void check_fault(FaultOp op, int channel) {
  auto& faults = armed();
  if (faults.empty()) return;  // the usual case: one test of an empty vector
  for (auto it = faults.begin(); it != faults.end(); ++it) {
    if (it->op != op || (it->channel != kAnyChannel && it->channel != channel)) continue;
    if (--it->remaining > 0) continue;
    const int errno_value = it->errno_value;
    faults.erase(it);
    throw Error::from_errno(errno_value);
  }
}

}  // namespace platform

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

// Keeps the count the inline check reads in step with the list.
void recount() {
  detail::armed_faults = static_cast<int>(armed().size());
}

}  // namespace

namespace detail {
int armed_faults = 0;
}  // namespace detail

void inject_fault(FaultOp op, int nth, int errno_value, int channel) {
  armed().push_back({op, nth, errno_value, channel, {}});
  recount();
}

void inject_action(FaultOp op, int nth, std::function<void()> action, int channel) {
  armed().push_back({op, nth, 0, channel, std::move(action)});
  recount();
}

void clear_faults() {
  armed().clear();
  recount();
}

void detail::check_armed_fault(FaultOp op, int channel) {
  auto& faults = armed();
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
    recount();
    if (!due.action) throw Error::from_errno(due.errno_value);
    due.action();
  }
}

}  // namespace platform

#pragma once
// Makes the Nth platform operation of a kind fail with a given errno, through
// the platform's fault check (platform/faults.h). Counting starts when the
// fault is armed; the operation that fails is reported exactly as a real
// failure would be. The check is installed only while a fault is armed.

#include "platform/faults.h"

#include <functional>

namespace testing_support {

// Arms one fault: the NTH operation of kind OP from now (1 = the next one)
// fails with ERRNO_VALUE. With a CHANNEL, only operations on that channel
// count (open, read, write, length, close). Several faults may be armed.
void inject_fault(platform::FaultOp op, int nth, int errno_value,
                  int channel = platform::kAnyChannel);
// Arms an event instead of a failure: ACTION runs just before the NTH
// operation of kind OP from now, which then goes ahead as usual (a test
// removes a folder at that very moment, say).
void inject_action(platform::FaultOp op, int nth, std::function<void()> action,
                   int channel = platform::kAnyChannel);
// Disarms every fault.
void clear_faults();

}  // namespace testing_support

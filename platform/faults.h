#pragma once
// A seam for tests: make the Nth operation of a kind fail with a given errno.
// Counting starts when the fault is armed; the operation that fails is
// reported exactly as a real failure would be (the mapped error number, and a
// failed read or write still advances its channel's position).

#include <functional>
#include <optional>

namespace platform {

enum class FaultOp {
  kOpen,
  kReadBlock,
  kReadByte,
  kWriteBlock,
  kWriteByte,
  kLength,
  kClose,
  kDelete,
  kFreeSpace,
};

inline constexpr int kAnyChannel = 0;

// Arms one fault: the NTH operation of kind OP from now (1 = the next one)
// fails with ERRNO_VALUE. With a CHANNEL, only operations on that channel
// count (open, read, write, length, close). Several faults may be armed.
void inject_fault(FaultOp op, int nth, int errno_value, int channel = kAnyChannel);
// Arms an event instead of a failure: ACTION runs just before the NTH
// operation of kind OP from now, which then goes ahead as usual (a test
// removes a folder at that very moment, say).
void inject_action(FaultOp op, int nth, std::function<void()> action, int channel = kAnyChannel);
void clear_faults();

namespace detail {
// How many faults are armed; the services test it before anything else, as
// they run once per byte of a split file's remainder.
extern int armed_faults;
void check_armed_fault(FaultOp op, int channel);
}  // namespace detail

// Called by the platform services before each operation: throws the armed
// error when this is the operation that must fail.
inline void check_fault(FaultOp op, int channel = kAnyChannel) {
  if (detail::armed_faults != 0) detail::check_armed_fault(op, channel);
}

}  // namespace platform

#pragma once
// Where the platform services can be made to fail. Before each open,
// block/byte read or write, length, close, delete, free-space query, flush
// to the disk and look up of a real path or file system they
// ask the installed fault check, if any, which may throw the platform::Error
// a real failure would give (a failed read or write still advances its
// channel's position). The program installs none: then each operation costs
// one relaxed load. The tests install one that fails the Nth operation of a
// kind (tests/support/fault_injection.h).

#include <atomic>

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
  kFlush,   // data or folder entries put on the disk (platform/durable.h)
  kLookup,  // where a path leads, its file system, a link's target, a folder's names
};

// The channel of an operation that has none (a delete, a free-space query).
inline constexpr int kAnyChannel = 0;

// Called before each operation of kind OP on CHANNEL; throws to fail it.
using FaultCheck = void (*)(FaultOp op, int channel);

// Installs CHECK (nullptr: none). Install one only while a failure is due:
// while one is installed, a copy moves a remainder byte by byte so that the
// failure meets the very byte it names.
void install_fault_check(FaultCheck check);

namespace detail {
extern std::atomic<FaultCheck> installed_fault_check;
}  // namespace detail

// Whether a fault check is installed.
inline bool faults_armed() {
  return detail::installed_fault_check.load(std::memory_order_relaxed) != nullptr;
}

// Called by the platform services before each operation.
inline void check_fault(FaultOp op, int channel = kAnyChannel) {
  if (const FaultCheck check = detail::installed_fault_check.load(std::memory_order_relaxed))
    check(op, channel);
}

}  // namespace platform

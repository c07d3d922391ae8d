#pragma once
// The fault matrix: every file action of an operation, failing once, with
// each kind of failure. One row per action says how the operation ends for
// each kind; the cells are the product of the rows and the kinds.

#include "platform/faults.h"

#include <errno.h>

#include <ostream>
#include <string>
#include <vector>

namespace hardening {

enum class Failure { kDeviceIo, kNoDevice, kDiskFull, kAccessDenied, kFolderRemoved };

struct FailureKind {
  Failure failure;
  const char* name;
  int errno_value;        // 0: the destination folder is removed instead
  const char* error_box;  // the handler's box for this errno
};

inline const std::vector<FailureKind>& failure_kinds() {
  static const std::vector<FailureKind> kinds = {
      {Failure::kDeviceIo, "EIO", EIO, "Error # 57 : Device I/O error."},
      {Failure::kNoDevice, "ENXIO", ENXIO, "Error # 68 : Device unavailable."},
      {Failure::kDiskFull, "ENOSPC", ENOSPC, "Error # 61 : Disk full."},
      {Failure::kAccessDenied, "EACCES", EACCES, "Error # 70 : Permission denied."},
      {Failure::kFolderRemoved, "FolderRemoved", 0, ""},
  };
  return kinds;
}

inline bool is_bad_disk(Failure failure) {
  return failure == Failure::kDeviceIo || failure == Failure::kNoDevice;
}

// How an operation ends.
enum class End {
  kFinished,      // its finish box, then the full end
  kErrorReset,    // the handler's error box last, then the final reset
  kRefusedFull,   // a refusal box last (no handler), then the full end
  kRefusedReset,  // a refusal box last (no handler), then the final reset
};

struct Action {
  const char* name;
  platform::FaultOp op;
  int channel;       // platform::kAnyChannel for deletions and free-space queries
  int nth;           // the Nth such action of the operation
  End bad_disk_end;  // after a 57 or 68 the operation goes on
  End other_end;     // any other errno
  End removed_end;   // the destination folder removed at that moment
};

struct Cell {
  Action action;
  FailureKind kind;

  End expected_end() const {
    if (kind.failure == Failure::kFolderRemoved) return action.removed_end;
    return is_bad_disk(kind.failure) ? action.bad_disk_end : action.other_end;
  }
  // A failed free-space query is answered inside the query (its own box and
  // 0): it never reaches the operation error handler.
  bool reaches_handler() const {
    return action.op != platform::FaultOp::kFreeSpace && kind.errno_value != 0;
  }
};

inline bool is_deletion(const Action& action) {
  return action.op == platform::FaultOp::kDelete;
}

// Every action with every kind of failure. A folder removed in the very
// instant of a deletion is left out: no program can notice that.
inline std::vector<Cell> cells_of(const std::vector<Action>& actions) {
  std::vector<Cell> cells;
  for (const auto& action : actions)
    for (const auto& kind : failure_kinds())
      if (!(kind.failure == Failure::kFolderRemoved && is_deletion(action)))
        cells.push_back({action, kind});
  return cells;
}

inline std::string cell_name(const Cell& cell) {
  return std::string(cell.action.name) + "_" + cell.kind.name;
}

// Names the cell in test output.
inline void PrintTo(const Cell& cell, std::ostream* out) {
  *out << cell_name(cell);
}

}  // namespace hardening

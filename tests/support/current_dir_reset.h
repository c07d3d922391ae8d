#pragma once
// Starts the process's current drive and directories afresh, for a test
// that has just moved the host working directory or mapped new drives.

#include "platform/current_dir_state.h"

namespace testing_support {

// Forgets the current drive and directories; the next use reads them from
// the host working directory again.
inline void reset_current_directories() {
  platform::detail::current_directories_state() = {};
}

}  // namespace testing_support

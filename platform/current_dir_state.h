#pragma once
// The state behind platform/current_dir.h: the current drive and each
// drive's current directory. It is read from the host working directory at
// its first use. Only current_dir.cpp works on it; the tests start it afresh
// between cases (tests/support/current_dir_reset.h).

#include <map>
#include <string>

namespace platform::detail {

struct CurrentDirectories {
  bool initialised = false;  // false: read at the next use
  char drive = 'c';
  std::map<char, std::string> directories;  // per drive, absolute DOS paths
  // The host folder the process was last moved into (device and inode), so
  // that a move into the folder it is already in costs nothing; 0 0 for none.
  unsigned long long host_device = 0;
  unsigned long long host_inode = 0;
};

// The process's one state, as it stands (perhaps not yet read).
CurrentDirectories& current_directories_state();

}  // namespace platform::detail

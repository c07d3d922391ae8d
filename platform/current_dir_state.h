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
};

// The process's one state, as it stands (perhaps not yet read).
CurrentDirectories& current_directories_state();

}  // namespace platform::detail

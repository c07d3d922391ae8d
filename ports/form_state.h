#pragma once
// The window state that outlives one Go command.

#include "parvix_version.h"

#include <cstdint>
#include <string>

namespace ui {

struct FormState {
  // Full DOS path of the file a split works on; empty when none is selected.
  std::string source_path;
  // Bare name of the file to split, or of the split file selected for a join.
  std::string source_name;
  // Full path, and bare name, of the file a join rebuilds.
  std::string output_path;
  std::string output_name;
  // 1 while the diagnostic log is open.
  std::int16_t logging = 0;
  // The program's current directory at start-up (DOS path).
  std::string start_dir;
  // The version the caption and About show (set in CMake).
  std::string version = parvix::kVersion;
};

}  // namespace ui

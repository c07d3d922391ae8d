#pragma once
// A file Parvix writes whole beside a set (the rebuilt file, a repaired split
// file) is written under a hidden name in the same folder and renamed over
// its final name only once whole.

#include <string>
#include <string_view>

namespace engine {

// A hidden name for the file being written for FINAL_PATH, in the same folder
// (".<name>.parvix-XXXXXX", the name shortened to fit a host name).
std::string hidden_path_beside(std::string_view final_path);

}  // namespace engine

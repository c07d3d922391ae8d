#pragma once
// The names in a folder, read in one pass: cheaper than probing many names
// one by one when few of them exist.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The names of the entries of the folder DOS_DIRECTORY ("." and ".."
// left out), as the host spells them; nullopt when the folder cannot be read.
std::optional<std::vector<std::string>> folder_names(std::string_view dos_directory);

}  // namespace platform

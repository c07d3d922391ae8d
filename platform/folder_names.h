#pragma once
// The names in a folder, read in one pass: cheaper than probing many names
// one by one when few of them exist.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The names of the entries of the folder DOS_DIRECTORY ("." and ".."
// left out), as the host spells them. Throws Error from errno when the
// folder cannot be read, or a listing is cut short (68 or 71 for a drive
// that cannot be reached). Every listing of a folder goes through here, so
// the fault seam reaches it (as a look-up).
std::vector<std::string> list_folder(std::string_view dos_directory);

// As list_folder; nullopt when the folder cannot be read.
std::optional<std::vector<std::string>> folder_names(std::string_view dos_directory);

}  // namespace platform

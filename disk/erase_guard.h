#pragma once
// What may be erased: a floppy is emptied only when its drive leads to the
// root of a file system of its own that holds nothing the system, the user
// or the running split still needs.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace disk {

// True when FOLDER is where a whole file system is mounted (not a folder of
// one, nor a bind mount of a folder inside one).
bool is_file_system_root(const std::filesystem::path& folder);

// Why the floppy whose root is FLOPPY_ROOT ("a:\") must not be erased, as a
// clause ("it holds the home folder '/root'"); nullopt when it may be. It
// may not when its drive cannot be reached, when the drive's folder is not
// the root of a file system of its own, or when that file system holds the
// host's root, $HOME, PARVIX_HOME, the working folder, or one of NEEDED
// (DOS paths of files the caller still needs), whatever path reaches them.
std::optional<std::string> erase_refusal(std::string_view floppy_root,
                                         const std::vector<std::string>& needed = {});

}  // namespace disk

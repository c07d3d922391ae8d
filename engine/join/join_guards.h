#pragma once
// Checks that keep a join from destroying the set it reads.

#include "engine/run/refusal.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// True when the rebuilt file at REBUILT_PATH would be one of the split files
// of the set with stem BASE in SPLIT_FOLDER: a set name in that folder
// (reached by any path), or an existing file that is a split file reached by
// another name. Throws platform::Error when a drive cannot be reached.
bool rebuilt_file_is_split_file(std::string_view rebuilt_path, std::string_view base,
                                std::string_view split_folder);

// True when the folder DESTINATION lies on the floppy whose root is
// FLOPPY_ROOT ("a:\\"), whatever path reaches it: the same drive, a path
// into the drive's folder, or, when the floppy is a file system of its own,
// any folder of that file system. A rebuilt file there would be written to
// the disks the split files are read from, which are changed during the join.
bool folder_is_on_floppy(std::string_view destination, std::string_view floppy_root);

// A join from the floppy at FLOPPY_ROOT into DESTINATION is refused when the
// destination is on that floppy (folder_is_on_floppy).
std::optional<Refusal> check_destination_off_floppy(const std::string& destination,
                                                    const std::string& floppy_root);

// A rebuilt file at REBUILT_PATH that would be a split file of the set is
// refused (rebuilt_file_is_split_file). Throws platform::Error when a drive
// cannot be reached.
std::optional<Refusal> check_rebuilt_file_not_split_file(const std::string& rebuilt_path,
                                                         std::string_view base,
                                                         std::string_view split_folder);

}  // namespace engine

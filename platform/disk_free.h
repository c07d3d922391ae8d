#pragma once
// Free bytes of the current drive, as the setup-toolkit query gives them:
// a count, or -1 when the query fails.

#include <cstdint>
#include <functional>
#include <string_view>

namespace platform {

// Free bytes on the file system of the current drive's target (statvfs);
// -1 when it cannot be measured.
std::int64_t disk_space_free();

// Free bytes on the file system that holds the folder DOS_FOLDER, reached
// through the drive map to its real mount (statvfs of the folder itself, or
// of its nearest existing parent while it is not made yet); -1 when it
// cannot be measured. Measured as disk_space_free() is, tests included.
std::int64_t disk_space_free_in(std::string_view dos_folder);

// Replaces the measurement for tests: SOURCE gets the drive letter measured.
// An empty function restores the real measurement.
void set_free_space_source(std::function<std::int64_t(char drive)> source);

}  // namespace platform

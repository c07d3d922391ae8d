#pragma once
// Free bytes of the current drive, as the setup-toolkit query gives them:
// a count, or -1 when the query fails.

#include <cstdint>
#include <functional>

namespace platform {

// Free bytes on the file system of the current drive's target (statvfs);
// -1 when it cannot be measured.
std::int64_t disk_space_free();

// Replaces the measurement for tests: SOURCE gets the current drive letter.
// An empty function restores the real measurement.
void set_free_space_source(std::function<std::int64_t(char drive)> source);

}  // namespace platform

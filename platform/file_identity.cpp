/*
 * Looks a file up with stat, which follows links, so different names for one file give the same
 * device and inode numbers.
 */
#include "platform/file_identity.h"

#include "platform/drive_map.h"
#include "platform/errors.h"

#include <sys/stat.h>

namespace platform {

std::optional<FileIdentity> file_identity(std::string_view dos_path) {
  try {
    struct stat info;
    if (::stat(host_path(dos_path).c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino)};
  } catch (const Error&) {
    // host_path throws for an unreachable drive; here that becomes the same empty answer as a
    // failed stat.
    return std::nullopt;
  }
}

}  // namespace platform

#pragma once
// What tells one state of a file from another: which file it is (device and
// inode, the same whatever name, link or mount leads to it), its length and
// its modification time.

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_seconds = 0;
  std::int64_t modified_nanoseconds = 0;

  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at DOS_PATH (a link is followed); nullopt when
// there is none or the drive cannot be reached.
std::optional<FileIdentity> file_identity(std::string_view dos_path);

}  // namespace platform

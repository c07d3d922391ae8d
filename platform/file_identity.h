#pragma once
// Which file a path reaches: its device and inode, the same whatever name,
// link or mount leads to it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of what DOS_PATH reaches (links followed); nullopt when
// nothing is there or the drive cannot be reached.
std::optional<FileIdentity> file_identity(std::string_view dos_path);

}  // namespace platform

#pragma once
// Reads a few bytes from any place in a file without a channel: what the
// split's recovery data needs to know of each split file (its first 16 KiB)
// before the copy reaches it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

// Reads up to INTO.size() bytes at byte OFFSET (from 0) of DOS_PATH; returns
// how many there were. Never follows a link. Throws platform::Error.
std::size_t read_file_part(std::string_view dos_path, std::int64_t offset,
                           std::span<std::byte> into);

}  // namespace platform

#pragma once
// The checksum file on disk, through the channels: written whole or not at
// all, read with a limit, and the digest of a file read in full (for `info`).

#include "formats/checksum_file.h"
#include "platform/channels.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// A set of 999 split files with long names needs well under 1 MiB; bytes
// beyond this limit are not read.
inline constexpr std::int64_t kChecksumFileLimit = std::int64_t{4} << 20;

// Writes TEXT to a new file at PATH on CHANNEL. On failure the partial file is
// removed (a checksum file that lacks lines would fail every later join) and
// the error thrown.
void write_checksum_file(platform::Channels& channels, int channel, const std::string& path,
                         const std::string& text);

// The list in the regular file at PATH, read on CHANNEL; nullopt when there is
// no such file or it cannot be used (unusable_checksum_file_text says why).
// Throws platform::Error when it cannot be read.
std::optional<formats::ChecksumList> load_checksum_file(platform::Channels& channels, int channel,
                                                        const std::string& path);

// Why what stands at PATH cannot serve as a checksum file (a folder, a fifo,
// a link to nothing, a file over the limit); nullopt when it can, or when
// nothing is there.
std::optional<std::string> unusable_checksum_file_text(const std::string& path);

// The digest of the whole file at PATH, read on CHANNEL in large reads.
formats::Sha256Digest file_digest(platform::Channels& channels, int channel,
                                  const std::string& path);

}  // namespace engine

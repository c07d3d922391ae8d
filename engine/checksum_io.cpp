/*
 * Carries checksum data through a numbered channel that the caller picks: it stores a list, loads
 * one back, or hashes a file piece by piece. A platform error during the transfer leads to
 * close_as_written on the channel and is then passed on to the caller.
 */
#include "engine/checksum_io.h"

#include "platform/errors.h"

#include <algorithm>
#include <span>
#include <vector>

namespace engine {

void write_checksum_file(platform::Channels& channels, int channel, const std::string& path,
                         const std::string& text) {
  try {
    channels.open(channel, path, platform::Access::kWriteBytes);
    channels.write(channel, std::as_bytes(std::span(text)));
    channels.close(channel);
  } catch (const platform::Error&) {
    try {
      // The channel is closed before the delete, which keeps a half-written list from staying
      // behind.
      channels.close_as_written(channel);
      if (platform::file_exists(path)) platform::delete_file(path);
    } catch (const platform::Error&) {
      // The first error is the one to report.
    }
    throw;
  }
}

std::optional<ChecksumList> load_checksum_file(platform::Channels& channels, int channel,
                                               const std::string& path) {
  // Only a regular file: a fifo of that name would block the open.
  if (!platform::file_exists(path)) return std::nullopt;
  // The open stands outside the try, so a failed open does not lead to closing the channel.
  channels.open(channel, path, platform::Access::kReadBytes);
  std::string text;
  try {
    // A longer file is read only up to the limit, which bounds the memory taken.
    const std::int64_t length = std::min(channels.length(channel), kChecksumFileLimit);
    text.resize(static_cast<std::size_t>(length));
    channels.read(channel, std::as_writable_bytes(std::span(text)));
    channels.close(channel);
  } catch (const platform::Error&) {
    channels.close_as_written(channel);
    throw;
  }
  return read_checksum_text(text);
}

Sha256Digest file_digest(platform::Channels& channels, int channel, const std::string& path) {
  constexpr std::int64_t kReadSize = std::int64_t{1} << 20;
  channels.open(channel, path, platform::Access::kReadBytes);
  Sha256 hash;
  try {
    std::vector<std::byte> buffer(static_cast<std::size_t>(kReadSize));
    // The length is asked once. A file of 2.5 MiB is read as 1, 1 and 0.5 MiB, and first(part)
    // keeps old buffer bytes out of the last piece. An empty file skips the loop and gets the
    // digest of no bytes.
    for (std::int64_t left = channels.length(channel); left > 0;) {
      const auto part = static_cast<std::size_t>(std::min(left, kReadSize));
      channels.read(channel, std::span(buffer).first(part));
      hash.add(std::span(buffer).first(part));
      left -= static_cast<std::int64_t>(part);
    }
    channels.close(channel);
  } catch (const platform::Error&) {
    channels.close_as_written(channel);
    throw;
  }
  return hash.finish();
}

}  // namespace engine

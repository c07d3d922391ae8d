/*
 * Writes, reads and digests files through a channel that the caller picks. The functions that take
 * a channel wrap it in StepChannels, so an error names its step and file, and they close the
 * channel after a failed read or write before the error goes on. load_checksum_file and
 * unusable_checksum_file_text measure against the same limit: the first answers nullopt for a file
 * it will not use, and the second gives the reason as text.
 */
#include "engine/set/checksum_io.h"

#include "engine/run/step_channels.h"
#include "platform/errors.h"
#include "platform/file_kind.h"

#include <algorithm>
#include <span>
#include <vector>

namespace engine {

void write_checksum_file(platform::Channels& channels, int channel, const std::string& path,
                         const std::string& text) {
  StepChannels steps(channels);
  bool created = false;
  try {
    steps.open(channel, path, platform::Access::kNewFile);
    created = true;
    steps.write(channel, std::as_bytes(std::span(text)));
    steps.close(channel);
  } catch (const platform::Error&) {
    try {
      channels.close_as_written(channel);
      // Only the file this call made: whatever refused to make way stays.
      if (created) platform::delete_file(path);
    } catch (const platform::Error&) {
      // The first error is the one to report.
    }
    // The inner catch has ended by here, so this rethrows the first error and not one from the
    // clean-up.
    throw;
  }
}

std::optional<formats::ChecksumList> load_checksum_file(platform::Channels& channels, int channel,
                                                        const std::string& path) {
  // Only a regular file: a fifo of that name would block the open.
  if (!platform::file_exists(path)) return std::nullopt;
  StepChannels steps(channels);
  // The open stands outside the try, so when it fails the error leaves without the closing below.
  steps.open(channel, path, platform::Access::kReadBytes);
  std::string text;
  try {
    const std::int64_t length = steps.length(channel);
    // Part of a list would call the files beyond it unlisted.
    if (length > kChecksumFileLimit) {
      steps.close(channel);
      return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(length));
    steps.read(channel, std::as_writable_bytes(std::span(text)));
    steps.close(channel);
  } catch (const platform::Error&) {
    channels.close_as_written(channel);
    throw;
  }
  return formats::read_checksum_text(text);
}

std::optional<std::string> unusable_checksum_file_text(const std::string& path) {
  const std::string start = "The checksum file '" + path + "' cannot be used: ";
  try {
    switch (platform::file_kind(path)) {
      case platform::FileKind::kMissing:
        return std::nullopt;
      case platform::FileKind::kDirectory:
        return start + "it is a folder.";
      case platform::FileKind::kOther:
        return start + "it is not a regular file.";
      case platform::FileKind::kDanglingLink:
        return start + "it is a link to nothing.";
      case platform::FileKind::kRegular:
        break;
    }
    // A file of exactly the limit passes, as it does in load_checksum_file. The shift by 20 turns
    // the limit in bytes back into 4 for the text.
    if (platform::file_length(path) > kChecksumFileLimit)
      return start + "it is larger than " + std::to_string(kChecksumFileLimit >> 20) + " MiB.";
  } catch (const platform::Error&) {
    // A drive that cannot be reached is the reader's to report.
  }
  return std::nullopt;
}

formats::Sha256Digest file_digest(platform::Channels& channels, int channel,
                                  const std::string& path) {
  constexpr std::int64_t kReadSize = std::int64_t{1} << 20;
  StepChannels steps(channels);
  steps.open(channel, path, platform::Access::kReadBytes);
  formats::Sha256 hash;
  try {
    std::vector<std::byte> buffer(static_cast<std::size_t>(kReadSize));
    // The length is asked for once. A file of 2.5 MiB is read as 1, 1 and 0.5 MiB; an empty one
    // skips the loop, and its digest is that of no data.
    for (std::int64_t left = steps.length(channel); left > 0;) {
      const auto part = static_cast<std::size_t>(std::min(left, kReadSize));
      steps.read(channel, std::span(buffer).first(part));
      hash.add(std::span(buffer).first(part));
      left -= static_cast<std::int64_t>(part);
    }
    steps.close(channel);
  } catch (const platform::Error&) {
    channels.close_as_written(channel);
    throw;
  }
  return hash.finish();
}

}  // namespace engine

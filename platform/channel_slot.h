#pragma once
// The inside of one open channel, shared by the channel table (channels.cpp)
// and its file-to-file copy path (channel_copy.cpp). Nothing outside
// platform/ includes this.

#include "platform/channels.h"
#include "platform/errors.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

namespace detail {

inline bool readable(Access access) {
  return access == Access::kReadBytes || access == Access::kWriteBytes ||
         access == Access::kReadWriteBytes || access == Access::kInputText ||
         access == Access::kNewFile;
}

inline bool writable(Access access) {
  return access == Access::kWriteBytes || access == Access::kReadWriteBytes ||
         access == Access::kOutputText || access == Access::kNewFile;
}

}  // namespace detail

struct Channels::Slot {
  int fd = -1;
  std::string dos_path;
  Access access = Access::kReadBytes;
  bool exists = true;
  std::int64_t position = 0;   // 0-based offset of the next byte read or written
  std::int64_t file_size = 0;  // bytes on disk, as far as this channel has written them
  // Read-ahead data, or pending writes when dirty. BUFFER_SIZE bytes, left
  // uninitialised and handed from one open of the channel to the next.
  std::unique_ptr<std::byte[]> buffer;
  std::size_t buffer_size = kDefaultChannelBufferSize;
  std::int64_t buffer_start = 0;
  std::size_t buffer_length = 0;
  bool dirty = false;
  // A regular file written on a file system where the system's copy pays:
  // the copy path has the system copy file to file rather than read into the
  // buffer, until the system says it cannot.
  bool kernel_copy = false;
  // A kNewFile channel's file: the mode it gets when closed.
  std::optional<FileMode> final_mode;

  // Length of the file with the buffered writes counted. A write that failed
  // never lengthens it: a failed last write leaves the file short, as far as
  // its bytes reached the disk.
  std::int64_t length() const {
    const std::int64_t pending =
        dirty ? buffer_start + static_cast<std::int64_t>(buffer_length) : 0;
    return std::max(file_size, pending);
  }
  void ensure_buffer();
  // Writes the pending bytes; on failure they are dropped and the error thrown.
  void flush_writes();
  void drop_read_ahead();
  // Writes N bytes of DATA (zeros when DATA is null) at the position through
  // the buffer and moves the position on by N, also when the write fails.
  void put(const std::byte* data, std::size_t n);

 private:
  void put_chunk(const std::byte* data, std::size_t n);
};

// Inline: the copy path looks a slot up twice for every byte it moves.
inline Channels::Slot& Channels::open_slot(int channel) {
  if (channel < kFirstChannel || channel > kLastChannel || !slots_[channel])
    throw Error(err::kBadFileNameOrNumber);
  return *slots_[channel];
}

inline const Channels::Slot& Channels::open_slot(int channel) const {
  if (channel < kFirstChannel || channel > kLastChannel || !slots_[channel])
    throw Error(err::kBadFileNameOrNumber);
  return *slots_[channel];
}

}  // namespace platform

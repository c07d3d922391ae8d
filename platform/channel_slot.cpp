/*
 * Gathers one channel's writes in its buffer and sends them to the file at their own offset. Data
 * enters through put, goes on to put_chunk, and leaves through flush_writes when the buffer fills
 * or the next bytes do not adjoin it. The same buffer holds read-ahead data while the slot is not
 * dirty, so a write discards that first.
 */
#include "platform/channel_slot.h"

#include "platform/errors.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace platform {

void Channels::Slot::ensure_buffer() {
  // Uninitialised: only the bytes read or written into it are ever touched.
  if (!buffer) buffer.reset(new std::byte[buffer_size]);
}

void Channels::Slot::flush_writes() {
  if (!dirty) return;
  std::size_t done = 0;
  int failure = 0;
  while (done < buffer_length) {
    const ssize_t n = ::pwrite(fd, buffer.get() + done, buffer_length - done,
                               buffer_start + static_cast<std::int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      failure = errno;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // Bytes written before a failure still count: a buffer starting at 100 that fails after 10 bytes
  // gives a size of at least 110.
  file_size = std::max(file_size, buffer_start + static_cast<std::int64_t>(done));
  dirty = false;
  buffer_length = 0;
  if (failure) throw Error::from_errno(failure);
}

void Channels::Slot::drop_read_ahead() {
  if (!dirty) buffer_length = 0;
}

void Channels::Slot::put(const std::byte* data, std::size_t n) {
  if (data) {
    put_chunk(data, n);
    return;
  }
  static constexpr std::byte kZeros[4096]{};
  while (n > 0) {
    // 10000 zeros go out as 4096, 4096 and 1808.
    const std::size_t chunk = std::min(n, sizeof kZeros);
    put_chunk(kZeros, chunk);
    n -= chunk;
  }
}

void Channels::Slot::put_chunk(const std::byte* data, std::size_t n) {
  const auto size = static_cast<std::int64_t>(n);
  drop_read_ahead();
  const std::int64_t buffer_end = buffer_start + static_cast<std::int64_t>(buffer_length);
  const bool appends = dirty && position == buffer_end && buffer_length + n <= buffer_size;
  if (!appends) {
    try {
      flush_writes();
    } catch (const Error&) {
      position += size;
      throw;
    }
    buffer_start = position;
    buffer_length = 0;
    if (n >= buffer_size) {
      // Large writes go straight to the file.
      std::size_t done = 0;
      while (done < n) {
        const ssize_t w =
            ::pwrite(fd, data + done, n - done, position + static_cast<std::int64_t>(done));
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) {
          const int e = errno;
          position += size;
          throw Error::from_errno(e);
        }
        done += static_cast<std::size_t>(w);
      }
      position += size;
      file_size = std::max(file_size, position);
      return;
    }
  }
  ensure_buffer();
  std::memcpy(buffer.get() + buffer_length, data, n);
  buffer_length += n;
  dirty = true;
  position += size;
  // The position has already moved, so a failure here also leaves it past the data.
  if (buffer_length == buffer_size) flush_writes();
}

}  // namespace platform

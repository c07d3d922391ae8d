/*
 * Copies bytes into an anonymous memory file and owns its descriptor; a moved-from object holds -1
 * and size 0, so the descriptor is closed once.
 */
#include "platform/memory_file.h"

#include "platform/errors.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

MemoryFile::MemoryFile(std::span<const std::byte> bytes) {
  fd_ = ::memfd_create("parvix-memory-file", MFD_CLOEXEC);
  if (fd_ < 0) throw Error::from_errno(errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A write may take fewer bytes than asked, so the next one resumes at done.
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Saved before close can overwrite errno; a write of 0 bytes counts as ENOSPC, so the loop
      // cannot spin.
      const int e = n < 0 ? errno : ENOSPC;
      ::close(fd_);
      fd_ = -1;
      throw Error::from_errno(e);
    }
    done += static_cast<std::size_t>(n);
  }
  size_ = static_cast<std::int64_t>(bytes.size());
}

MemoryFile::~MemoryFile() {
  if (fd_ >= 0) ::close(fd_);
}

MemoryFile::MemoryFile(MemoryFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(std::exchange(other.size_, 0)) {}

MemoryFile& MemoryFile::operator=(MemoryFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

}  // namespace platform

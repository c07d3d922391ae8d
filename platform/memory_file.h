#pragma once
// Bytes held in memory as an unnamed file (memfd): a channel reads them as
// it reads a file on disk (Channels::open_memory_file), yet nothing of them
// is ever written to a folder. The file lives as long as this object and
// the channels opened on it.

#include <cstdint>
#include <span>

namespace platform {

class MemoryFile {
 public:
  // Throws platform::Error when the memory cannot be had (7, Out of memory
  // among others).
  explicit MemoryFile(std::span<const std::byte> bytes);
  ~MemoryFile();
  MemoryFile(MemoryFile&& other) noexcept;
  MemoryFile& operator=(MemoryFile&& other) noexcept;
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  int descriptor() const { return fd_; }
  std::int64_t size() const { return size_; }

 private:
  int fd_ = -1;
  std::int64_t size_ = 0;
};

}  // namespace platform

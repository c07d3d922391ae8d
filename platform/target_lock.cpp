#include "platform/target_lock.h"

#include "platform/drive_map.h"
#include "platform/errors.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace platform {

namespace {

// The byte of the folder that stands for NAME: FNV-1a, the same in every
// process, kept within the range a lock offset may take.
off_t byte_of(std::string_view name) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return static_cast<off_t>(hash >> 2);
}

struct flock one_byte(short type, off_t at) {
  struct flock range;
  std::memset(&range, 0, sizeof range);
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = at;
  range.l_len = 1;
  return range;
}

// Holds an exclusive flock on the folder while it lives: the look at the
// byte and the claim of it are one step for every process.
class FolderGate {
 public:
  explicit FolderGate(int fd) : fd_(fd) {
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~FolderGate() { ::flock(fd_, LOCK_UN); }
  FolderGate(const FolderGate&) = delete;
  FolderGate& operator=(const FolderGate&) = delete;

 private:
  int fd_;
};

}  // namespace

TargetLock::~TargetLock() {
  release();
}

TargetLock::TargetLock(TargetLock&& other) noexcept
    : folder_fd_(std::exchange(other.folder_fd_, -1)) {}

TargetLock& TargetLock::operator=(TargetLock&& other) noexcept {
  if (this != &other) {
    release();
    folder_fd_ = std::exchange(other.folder_fd_, -1);
  }
  return *this;
}

void TargetLock::release() {
  if (folder_fd_ >= 0) ::close(folder_fd_);  // closing drops the claim
  folder_fd_ = -1;
}

bool TargetLock::claim(std::string_view dos_path) {
  release();
  std::string folder;
  try {
    folder = host_path(dos_directory(dos_path)).string();
  } catch (const Error&) {
    return true;
  }
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  // A folder opens for reading only, so a claim is a shared lock on its
  // byte; a run finds another's claim by asking whether an exclusive lock
  // would meet one. Locks of one open folder never meet each other.
  const off_t at = byte_of(dos_file_name(dos_path));
  bool busy = false;
  bool held = false;
  {
    const FolderGate gate(fd);
    struct flock probe = one_byte(F_WRLCK, at);
    busy = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    struct flock hold = one_byte(F_RDLCK, at);
    held = !busy && ::fcntl(fd, F_OFD_SETLK, &hold) == 0;
  }
  if (held) {
    folder_fd_ = fd;
    return true;
  }
  ::close(fd);
  return !busy;
}

}  // namespace platform

/*
 * Reads a stretch of a file into the caller's buffer with pread, repeating until the buffer is
 * full or the file ends. The file is opened and closed within the call, so no position is kept
 * between calls.
 */
#include "platform/file_peek.h"

#include "platform/drive_map.h"
#include "platform/errors.h"
#include "platform/faults.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

std::size_t read_file_part(std::string_view dos_path, std::int64_t offset,
                           std::span<std::byte> into) {
  check_fault(FaultOp::kOpen);
  // O_NOFOLLOW makes a link as the last component fail with ELOOP, which becomes Error 75.
  const int fd = ::open(host_path(dos_path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throw Error::from_errno(errno);
  std::size_t done = 0;
  while (done < into.size()) {
    const ssize_t got = ::pread(fd, into.data() + done, into.size() - done,
                                static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      ::close(fd);
      throw Error::from_errno(error);
    }
    // The end of the file is not an error: 32 bytes asked at offset 90 of a 100-byte file return
    // 10, and the rest of the buffer stays as it was.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
  return done;
}

}  // namespace platform

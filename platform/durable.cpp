/*
 * Puts data and folder entries on the disk by handing a descriptor to fdatasync or fsync, and
 * turns any errno into an Error. Replacing a file builds on that in a fixed order: write a second
 * file beside the old one, flush its data, rename it over the old name, then flush the folder. The
 * old contents keep their name until the rename, so a failure before it leaves them untouched.
 * Each flush asks the fault check first.
 */
#include "platform/durable.h"

#include "platform/drive_map.h"
#include "platform/errors.h"
#include "platform/faults.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Opens HOST read only with FLAGS, runs SYNC on it and closes it; the first
// failure is thrown.
void sync_host_path(const std::string& host, int flags, int (*sync)(int)) {
  const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | flags);
  if (fd < 0) throw Error::from_errno(errno);
  int failure = 0;
  // errno is saved at once, since close may change it; a close error counts only when the sync
  // succeeded.
  if (sync(fd) != 0) failure = errno;
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure != 0) throw Error::from_errno(failure);
}

}  // namespace

void flush_file_to_disk(std::string_view dos_path) {
  check_fault(FaultOp::kFlush);
  // O_NONBLOCK keeps the open from waiting if a fifo stands at the path.
  sync_host_path(host_path(dos_path).string(), O_NOFOLLOW | O_NONBLOCK, ::fdatasync);
}

void flush_folder_to_disk(std::string_view dos_folder) {
  check_fault(FaultOp::kFlush);
  sync_host_path(host_path(dos_folder).string(), O_DIRECTORY, ::fsync);
}

void replace_file_durably(std::string_view dos_path, std::string_view contents) {
  const std::string host = host_path(dos_path).string();
  const std::string fresh = host + ".new";
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw Error::from_errno(errno);
  int failure = 0;
  // A write may take fewer bytes than asked, so the loop resumes at done. EINTR changes neither
  // done nor failure, which repeats the same write.
  for (std::size_t done = 0; done < contents.size() && failure == 0;) {
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno != EINTR) failure = errno;
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  // The data must be down before the rename, or a power cut could leave the final name on
  // incomplete contents.
  if (failure == 0) {
    try {
      check_fault(FaultOp::kFlush);
    } catch (const Error&) {
      ::close(fd);
      ::unlink(fresh.c_str());
      // The descriptor is a plain int that nothing closes during unwinding, hence the cleanup by
      // hand before rethrowing.
      throw;
    }
    if (::fdatasync(fd) != 0) failure = errno;
  }
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && ::rename(fresh.c_str(), host.c_str()) != 0) failure = errno;
  if (failure != 0) {
    ::unlink(fresh.c_str());
    throw Error::from_errno(failure);
  }
  // The rename is already done here, so an Error from this flush leaves the new contents under the
  // name.
  flush_folder_to_disk(dos_directory(dos_path));
}

}  // namespace platform

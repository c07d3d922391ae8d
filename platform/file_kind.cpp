/*
 * Answers what stands at a DOS path and carries out whole-file actions on it. Each function first
 * turns the DOS path into a host path, which may throw for the drive, then makes the system call.
 * The queries about kind work by lstat and stat and open nothing. Where a call's failure is
 * reported, its errno becomes an Error.
 */
#include "platform/file_kind.h"

#include "platform/drive_map.h"
#include "platform/errors.h"
#include "platform/faults.h"
#include "platform/new_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdio.h>
#include <system_error>

namespace platform {

FileFacts file_facts(std::string_view dos_path, bool length_wanted) {
  const std::string host = host_path(dos_path).string();
  // The name itself first: nothing there, or no link, takes one look.
  struct stat info;
  if (::lstat(host.c_str(), &info) != 0) return {FileKind::kMissing, 0};
  // For a link, stat overwrites info with the target's data, so the tests below judge the target
  // and not the link.
  if (S_ISLNK(info.st_mode) && ::stat(host.c_str(), &info) != 0)
    return {FileKind::kDanglingLink, 0};
  if (S_ISREG(info.st_mode)) {
    // Callers that want only the kind don't trigger the length fault, even though the length is
    // filled in anyway.
    if (length_wanted) check_fault(FaultOp::kLength);
    return {FileKind::kRegular, static_cast<std::int64_t>(info.st_size)};
  }
  if (S_ISDIR(info.st_mode)) return {FileKind::kDirectory, 0};
  return {FileKind::kOther, 0};
}

FileKind file_kind(std::string_view dos_path) {
  return file_facts(dos_path).kind;
}

std::filesystem::path real_host_path(std::string_view dos_path, bool weakly) {
  const std::filesystem::path host = host_path(dos_path);
  check_fault(FaultOp::kLookup);
  std::error_code error;
  // The error_code overloads report failure without throwing filesystem_error, so callers meet
  // only platform::Error for a failed lookup.
  std::filesystem::path real = weakly ? std::filesystem::weakly_canonical(host, error)
                                      : std::filesystem::canonical(host, error);
  if (error) throw Error::from_errno(error.value());
  return real;
}

std::uint64_t file_system_of(const std::filesystem::path& host) {
  check_fault(FaultOp::kLookup);
  struct stat info;
  if (::stat(host.c_str(), &info) != 0) throw Error::from_errno(errno);
  return static_cast<std::uint64_t>(info.st_dev);
}

bool is_symbolic_link(std::string_view dos_path) {
  struct stat info;
  return ::lstat(host_path(dos_path).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::string link_target(std::string_view dos_path) {
  const std::string host = host_path(dos_path).string();
  check_fault(FaultOp::kLookup);
  std::string target(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink(host.c_str(), target.data(), target.size());
    if (length < 0) throw Error::from_errno(errno);
    // readlink cuts a long target silently and adds no terminator, so only a result shorter than
    // the buffer is known to be whole. A 300-byte target fills the first 256 bytes, then fits in
    // 512.
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return target;
    }
    target.resize(target.size() * 2);  // it may have been cut short
  }
}

void create_new_file(std::string_view dos_path) {
  ::close(create_new_host_file(host_path(dos_path).string()));
}

void rename_file(std::string_view from, std::string_view to) {
  if (::rename(host_path(from).c_str(), host_path(to).c_str()) != 0) throw Error::from_errno(errno);
}

void truncate_file(std::string_view dos_path, std::int64_t length) {
  // Never through a link: one swapped in for the file would cut its target.
  const int fd =
      ::open(host_path(dos_path).c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw Error::from_errno(errno);
  struct stat info;
  // The check uses the open descriptor, not the path, so the file examined is the very one that is
  // cut. O_NONBLOCK above keeps a fifo from stalling the open.
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  // Anything but a regular file gives EINVAL, thus Error 5. The errno of ftruncate is taken before
  // close can change it.
  const int failure = !regular ? EINVAL : ::ftruncate(fd, length) != 0 ? errno : 0;
  ::close(fd);
  if (failure) throw Error::from_errno(failure);
}

}  // namespace platform

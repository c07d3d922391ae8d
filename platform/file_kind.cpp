#include "platform/file_kind.h"

#include "platform/drive_map.h"
#include "platform/errors.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdio.h>

namespace platform {

FileKind file_kind(std::string_view dos_path) {
  const std::string host = host_path(dos_path).string();
  struct stat info;
  if (::stat(host.c_str(), &info) != 0) {
    struct stat link;
    if (::lstat(host.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) return FileKind::kDanglingLink;
    return FileKind::kMissing;
  }
  if (S_ISREG(info.st_mode)) return FileKind::kRegular;
  if (S_ISDIR(info.st_mode)) return FileKind::kDirectory;
  return FileKind::kOther;
}

bool is_symbolic_link(std::string_view dos_path) {
  struct stat info;
  return ::lstat(host_path(dos_path).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

void create_new_file(std::string_view dos_path) {
  const std::string host = host_path(dos_path).string();
  const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) throw Error(err::kFileAlreadyExists);
    if (errno == ENOENT) throw Error(err::kPathNotFound);
    throw Error::from_errno(errno);
  }
  ::close(fd);
}

void rename_file(std::string_view from, std::string_view to) {
  if (::rename(host_path(from).c_str(), host_path(to).c_str()) != 0) throw Error::from_errno(errno);
}

void truncate_file(std::string_view dos_path, std::int64_t length) {
  if (::truncate(host_path(dos_path).c_str(), length) != 0) throw Error::from_errno(errno);
}

}  // namespace platform

/*
 * Creates output files under a private mode and hands back the mode they are to end with. The
 * direct path is one exclusive creation; only when the name is taken is the entry examined,
 * removed and the creation tried again. The caller writes through the returned descriptor and then
 * passes the final mode to give_mode. Two pieces of process-wide state steer this: the guarded
 * source's device and inode, which block a removal, and the held umask, which spares repeated
 * reads.
 */
#include "platform/new_file.h"

#include "platform/drive_map.h"
#include "platform/errors.h"
#include "platform/faults.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

namespace platform {

namespace {

// Device and inode of the guarded source; inode 0 when none.
std::atomic<std::uint64_t> guarded_device{0};
std::atomic<std::uint64_t> guarded_inode{0};

PathEntry entry_of(const std::string& host) {
  PathEntry entry;
  struct stat info;
  // Any lstat failure, not only a missing name, leaves the kind at kMissing.
  if (::lstat(host.c_str(), &info) != 0) return entry;
  entry.device = static_cast<std::uint64_t>(info.st_dev);
  entry.inode = static_cast<std::uint64_t>(info.st_ino);
  if (S_ISLNK(info.st_mode)) {
    entry.kind = PathEntry::Kind::kLink;
  } else if (S_ISDIR(info.st_mode)) {
    entry.kind = PathEntry::Kind::kDirectory;
  } else if (!S_ISREG(info.st_mode)) {
    entry.kind = PathEntry::Kind::kOther;
  } else {
    entry.kind = PathEntry::Kind::kRegular;
    entry.mode = FileMode{static_cast<unsigned>(info.st_mode & 07777),
                          static_cast<unsigned>(info.st_uid), static_cast<unsigned>(info.st_gid)};
    entry.links = static_cast<std::uint64_t>(info.st_nlink);
  }
  return entry;
}

// The umask, read without changing it (a second thread may be creating files).
unsigned read_umask() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word != "Umask:") continue;
    std::string value;
    // The value is octal text: "0022" becomes 022.
    if (status >> value) return static_cast<unsigned>(std::stoul(value, nullptr, 8)) & 0777;
  }
  // Used when no Umask line can be read.
  return 022;
}

// The umask read when the outermost UmaskHold began, and how many are alive.
std::atomic<unsigned> held_umask{0};
std::atomic<int> umask_holds{0};

}  // namespace

PathEntry path_entry(std::string_view dos_path) {
  return entry_of(host_path(dos_path).string());
}

PathEntry path_entry_of_host(const std::string& host_path) {
  return entry_of(host_path);
}

FileMode new_file_mode() {
  // With a umask of 022 this gives 0666 & ~022 = 0644; owner and group stay unset, so give_mode
  // does not touch them.
  const unsigned mask = umask_holds > 0 ? held_umask.load() : read_umask();
  return FileMode{0666 & ~mask, std::nullopt, std::nullopt};
}

UmaskHold::UmaskHold() {
  // The mask is stored before the count rises, so a thread that sees a hold also finds a mask.
  // Nested holds keep the first value.
  if (umask_holds == 0) held_umask = read_umask();
  ++umask_holds;
}

UmaskHold::~UmaskHold() {
  --umask_holds;
}

SourceGuard::SourceGuard(std::string_view dos_path) {
  struct stat info;
  try {
    // stat follows links, so a source named through a link guards the file behind it. If the path
    // cannot be resolved, no guard is set.
    if (::stat(host_path(dos_path).c_str(), &info) != 0) return;
  } catch (const Error&) {
    return;
  }
  guarded_device = static_cast<std::uint64_t>(info.st_dev);
  guarded_inode = static_cast<std::uint64_t>(info.st_ino);
}

SourceGuard::~SourceGuard() {
  guarded_inode = 0;
  guarded_device = 0;
}

bool is_guarded_source(const std::string& host_path) {
  const std::uint64_t inode = guarded_inode;
  if (inode == 0) return false;
  const PathEntry entry = entry_of(host_path);
  // Inode numbers are unique only within one file system, so the device must match too. Another
  // hard link to the source matches as well.
  return entry.kind == PathEntry::Kind::kRegular && entry.inode == inode &&
         entry.device == guarded_device;
}

FileMode make_way_at(std::string_view dos_path) {
  const std::string host = host_path(dos_path).string();
  const PathEntry entry = entry_of(host);
  switch (entry.kind) {
    case PathEntry::Kind::kMissing:
      return new_file_mode();
    case PathEntry::Kind::kDirectory:
    case PathEntry::Kind::kOther:
      throw Error(err::kPathFileAccess);
    case PathEntry::Kind::kLink:
    case PathEntry::Kind::kRegular:
      break;
  }
  // This stands before the unlink, so a refused source stays in place. A link to the source
  // passes, since only the link is removed.
  if (is_guarded_source(host)) throw Error(err::kPermissionDenied);
  check_fault(FaultOp::kDelete);
  // ENOENT means the entry vanished after it was looked at, which leaves the name free all the
  // same.
  if (::unlink(host.c_str()) != 0 && errno != ENOENT) throw Error::from_errno(errno);
  return entry.kind == PathEntry::Kind::kRegular ? entry.mode : new_file_mode();
}

int try_create_new_host_file(const std::string& host_path) {
  const int fd =
      ::open(host_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    // -1 is kept for a taken name; other failures throw, so the caller knows that making way may
    // help.
    if (errno == EEXIST) return -1;
    if (errno == ENOENT) throw Error(err::kPathNotFound);
    throw Error::from_errno(errno);
  }
  return fd;
}

int create_new_host_file(const std::string& host_path) {
  const int fd = try_create_new_host_file(host_path);
  if (fd < 0) throw Error(err::kFileAlreadyExists);
  return fd;
}

NewFile create_new_file_at(std::string_view dos_path) {
  const std::string host = host_path(dos_path).string();
  NewFile file;
  file.fd = try_create_new_host_file(host);
  if (file.fd >= 0) {
    file.final_mode = new_file_mode();
    return file;
  }
  file.final_mode = make_way_at(dos_path);
  // If something takes the name again after the removal, this throws instead of removing a second
  // entry.
  file.fd = create_new_host_file(host);
  return file;
}

void give_mode(int fd, const FileMode& mode) {
  if (mode.owner || mode.group) {
    // Only what differs is asked for: a group the process belongs to can be
    // set where the owner cannot.
    struct stat info;
    if (::fstat(fd, &info) == 0) {
      // An id of -1 tells fchown to leave that one unchanged.
      const uid_t owner = mode.owner && *mode.owner != info.st_uid ? *mode.owner : uid_t(-1);
      const gid_t group = mode.group && *mode.group != info.st_gid ? *mode.group : gid_t(-1);
      // When the combined change is refused, the group is tried alone, since a refused owner would
      // otherwise cost the group too.
      if ((owner != uid_t(-1) || group != gid_t(-1)) && ::fchown(fd, owner, group) != 0 &&
          group != gid_t(-1) && ::fchown(fd, uid_t(-1), group) != 0) {
        // Left with the process's own owner and group.
      }
    }
  }
  // After the owner: a change of owner clears the set-id bits.
  if (::fchmod(fd, static_cast<mode_t>(mode.permissions)) != 0) throw Error::from_errno(errno);
}

}  // namespace platform

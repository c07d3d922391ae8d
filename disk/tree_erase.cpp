/*
 * Empties a floppy's root folder and keeps the folder itself. deltree_command checks the
 * arguments, asks erase_refusal, resolves the host folder and hands it to erase_folder_contents,
 * which opens it and lets erase_entries walk down from there. Below the top, entries are reached
 * by name from an open folder descriptor instead of by full path, so a renamed parent does not
 * redirect a deletion. Failures are gathered as text while the walk goes on, and whether there are
 * any decides the exit status.
 */
#include "disk/tree_erase.h"

#include "disk/disk_services.h"
#include "disk/erase_guard.h"
#include "platform/drive_map.h"
#include "platform/errors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <dirent.h>

namespace disk {

namespace fs = std::filesystem;

namespace {

// Owns one open file descriptor.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Two owners of one descriptor would close it twice, and the second close could hit a file
  // opened in between.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

bool is_switch_y(const std::string& arg) {
  return arg == "/Y" || arg == "/y";
}

std::string failure(const std::string& path, int errno_value) {
  return path + ": " + std::strerror(errno_value);
}

// The names in the folder open as DIR_FD, "." and ".." left out.
std::vector<std::string> names_in(int dir_fd, const std::string& shown,
                                  std::vector<std::string>& failures) {
  std::vector<std::string> names;
  // closedir also closes the descriptor it was given, so a duplicate is listed and DIR_FD stays
  // usable. Both share one read position, hence the rewind before reading.
  const int list_fd = ::dup(dir_fd);
  DIR* listing = list_fd < 0 ? nullptr : ::fdopendir(list_fd);
  if (!listing) {
    // The text is made before the close below, which may change errno.
    failures.push_back(failure(shown, errno));
    if (list_fd >= 0) ::close(list_fd);
    return names;
  }
  ::rewinddir(listing);
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(listing);
  return names;
}

// Deletes what the folder open as DIR_FD holds. Every entry is looked at
// without following links; a folder is entered only when what was opened is
// the very folder that was looked at, on the file system DEVICE.
void erase_entries(int dir_fd, dev_t device, const std::string& shown,
                   std::vector<std::string>& failures) {
  // The names are all read before the first deletion, so removing entries does not disturb the
  // listing.
  for (const std::string& name : names_in(dir_fd, shown, failures)) {
    const std::string path = shown + "/" + name;
    struct stat info;
    if (::fstatat(dir_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      // ENOENT means the entry is already gone, which is the result wanted, so it is no failure.
      if (errno != ENOENT) failures.push_back(failure(path, errno));
      continue;
    }
    if (!S_ISDIR(info.st_mode)) {
      if (::unlinkat(dir_fd, name.c_str(), 0) != 0 && errno != ENOENT)
        failures.push_back(failure(path, errno));
      continue;
    }
    // A folder with another device number is a mount point. Since it stays, a folder around it
    // cannot be removed either and adds a line of its own.
    if (info.st_dev != device) {
      failures.push_back(path + ": another file system is mounted here; left alone");
      continue;
    }
    // O_NOFOLLOW makes the open fail if the name has become a symlink since fstatat looked at it.
    Descriptor child(
        ::openat(dir_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!child.valid()) {
      failures.push_back(failure(path, errno));
      continue;
    }
    struct stat opened;
    // Device and inode together identify a folder; a difference means the name now leads to
    // another one.
    if (::fstat(child.get(), &opened) != 0 || opened.st_dev != info.st_dev ||
        opened.st_ino != info.st_ino) {
      failures.push_back(path + ": changed while being erased; left alone");
      continue;
    }
    // The child is emptied first because AT_REMOVEDIR takes only an empty folder: for a/b/c, c
    // goes, then b, then a. One descriptor stays open for each level of depth.
    erase_entries(child.get(), device, path, failures);
    if (::unlinkat(dir_fd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
      failures.push_back(failure(path, errno));
  }
}

}  // namespace

std::string deltree_target(const std::vector<std::string>& args) {
  if (args.size() != 2) return {};
  for (std::size_t i = 0; i < 2; ++i) {
    const std::string& target = args[i];
    // With {"/Y", "a:\"} the match comes at i = 1, with {"a:\", "/Y"} at i = 0.
    if (is_switch_y(args[1 - i]) && is_floppy_root(target)) return target;
  }
  return {};
}

fs::path erase_target(std::string_view floppy_root) {
  const fs::path host = platform::host_path(floppy_root);
  std::error_code ec;
  // canonical resolves every link and fails on a missing path, so a drive linked to "/" shows up
  // as "/" in the root test below.
  const fs::path folder = fs::canonical(host, ec);
  if (ec) throw platform::Error::from_errno(ec.value());
  if (folder == folder.root_path()) throw platform::Error(platform::err::kPathFileAccess);
  return folder;
}

std::vector<std::string> erase_folder_contents(const fs::path& folder) {
  std::vector<std::string> failures;
  Descriptor top(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat info;
  if (!top.valid() || ::fstat(top.get(), &info) != 0) {
    failures.push_back(failure(folder.string(), errno));
    return failures;
  }
  erase_entries(top.get(), info.st_dev, folder.string(), failures);
  return failures;
}

int deltree_command(const std::vector<std::string>& args, std::ostream& errors) {
  const std::string target = deltree_target(args);
  if (target.empty()) {
    errors << "usage: deltree /Y a:\\   (or b:\\)\n";
    return deltree_status::kUsage;
  }
  if (const auto refusal = erase_refusal(target)) {
    errors << "deltree: " << target << " refused: " << *refusal << "\n";
    return deltree_status::kTargetRefused;
  }
  fs::path folder;
  try {
    // erase_refusal returns no folder, so the target is resolved again; this can still fail if the
    // drive has changed since.
    folder = erase_target(target);
  } catch (const platform::Error& error) {
    errors << "deltree: " << target << " refused: " << error.description() << "\n";
    return deltree_status::kTargetRefused;
  }
  const auto failures = erase_folder_contents(folder);
  for (const auto& line : failures) errors << "deltree: " << line << "\n";
  return failures.empty() ? deltree_status::kErased : deltree_status::kNotAllErased;
}

}  // namespace disk

/*
 * Decides whether a floppy may be emptied. The drive is resolved to a host folder, which must be
 * the root of a mounted file system; the device number of that file system is then compared with
 * those of the protected folders and the needed files. Comparing devices instead of paths also
 * catches a folder reached through a symlink or a second mount. The first objection found ends the
 * checks and becomes the refusal text.
 */
#include "disk/erase_guard.h"

#include "disk/tree_erase.h"
#include "platform/drive_map.h"
#include "platform/errors.h"

#include <sys/stat.h>
#include <unistd.h>

#include <libmount/libmount.h>
#include <stdlib.h>

namespace disk {

namespace fs = std::filesystem;

namespace {

std::optional<dev_t> device_of(const fs::path& path) {
  struct stat info;
  // stat follows links, so a linked path yields the device of the place it leads to.
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
  return info.st_dev;
}

std::string quoted(const std::string& text) {
  return "'" + text + "'";
}

// The folders that must outlive any erase, each with its name in a refusal.
std::vector<std::pair<std::string, fs::path>> protected_folders() {
  std::vector<std::pair<std::string, fs::path>> folders = {{"the system's root folder", "/"}};
  if (const char* home = getenv("HOME"); home && *home)
    folders.push_back({"the home folder", home});
  folders.push_back({"the Parvix home", platform::parvix_home()});
  std::error_code ec;
  if (const fs::path working = fs::current_path(ec); !ec)
    folders.push_back({"the working folder", working});
  return folders;
}

}  // namespace

bool is_file_system_root(const fs::path& folder) {
  libmnt_table* table = mnt_new_table_from_file("/proc/self/mountinfo");
  if (!table) return false;
  // The last mount on a folder is the one seen there.
  libmnt_fs* mounted = mnt_table_find_target(table, folder.c_str(), MNT_ITER_BACKWARD);
  const char* root = mounted ? mnt_fs_get_root(mounted) : nullptr;
  // ROOT points into the table's memory, so it is compared before the table is released. A bind
  // mount of a folder "/data" has "/data" here, not "/".
  const bool whole = root && std::string_view(root) == "/";
  mnt_unref_table(table);
  return whole;
}

std::optional<std::string> erase_refusal(std::string_view floppy_root,
                                         const std::vector<std::string>& needed) {
  fs::path folder;
  try {
    folder = erase_target(floppy_root);
  } catch (const platform::Error& error) {
    return error.description();
  }
  if (!is_file_system_root(folder))
    return quoted(folder.string()) + " is not the root of a disk of its own";
  const auto device = device_of(folder);
  if (!device) return quoted(folder.string()) + " cannot be looked at";
  // DEVICE holds a value by now, so a folder that cannot be looked at (nullopt) does not compare
  // equal.
  for (const auto& [name, path] : protected_folders())
    if (device_of(path) == device) return "it holds " + name + " " + quoted(path.string());
  for (const std::string& dos_path : needed) {
    try {
      if (device_of(platform::host_path(dos_path)) == device)
        return "it holds " + quoted(dos_path) + ", which this split still needs";
    } catch (const platform::Error&) {
      // A file that cannot be reached is not on this floppy.
    }
  }
  return std::nullopt;
}

}  // namespace disk

/*
 * Measures free space with statvfs, for the current drive or for a DOS folder that may not exist
 * yet. Both queries run the fault check first, then prefer the replaceable source, and only then
 * touch the file system.
 */
#include "platform/disk_free.h"

#include "platform/current_dir.h"
#include "platform/drive_map.h"
#include "platform/errors.h"
#include "platform/faults.h"

#include <errno.h>
#include <sys/statvfs.h>

#include <filesystem>

namespace platform {

namespace {

std::function<std::int64_t(char)>& override_source() {
  static std::function<std::int64_t(char)> source;
  return source;
}

}  // namespace

std::int64_t disk_space_free() {
  check_fault(FaultOp::kFreeSpace);
  const char drive = current_drive();
  if (override_source()) return override_source()(drive);
  auto target = drive_target(drive);
  if (!target) return -1;
  struct statvfs info;
  if (statvfs(target->c_str(), &info) != 0) return -1;
  // f_bavail leaves out blocks reserved for root and counts in units of f_frsize: 1000 blocks of
  // 4096 bytes give 4096000.
  return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}

std::int64_t disk_space_free_in(std::string_view dos_folder) {
  check_fault(FaultOp::kFreeSpace);
  if (dos_folder.empty()) return -1;
  if (override_source()) return override_source()(dos_folder.front());
  std::filesystem::path folder;
  try {
    folder = host_path(dos_folder);
  } catch (const Error&) {
    return -1;
  }
  // statvfs follows the drive's link and any link below it to the file
  // system the folder's entries are made on.
  struct statvfs info;
  while (::statvfs(folder.c_str(), &info) != 0) {
    // Only a missing entry moves the search up: with just /mnt present, /mnt/a/b tries /mnt/a,
    // then /mnt. The root is its own parent, so stopping there keeps the loop finite.
    if (errno != ENOENT || !folder.has_relative_path()) return -1;
    folder = folder.parent_path();
  }
  return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}

void set_free_space_source(std::function<std::int64_t(char drive)> source) {
  override_source() = std::move(source);
}

}  // namespace platform

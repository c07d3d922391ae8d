/*
 * Walks a folder's entries once and returns their names in the order the system yields them,
 * unsorted. An empty vector therefore means a readable folder with nothing in it, while nullopt
 * means the listing failed.
 */
#include "platform/folder_names.h"

#include "platform/drive_map.h"
#include "platform/errors.h"
#include "platform/faults.h"

#include <cerrno>
#include <dirent.h>
#include <memory>

namespace platform {

std::vector<std::string> list_folder(std::string_view dos_directory) {
  const auto host = host_path(dos_directory);
  check_fault(FaultOp::kLookup);
  std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(host.c_str()), &::closedir);
  if (!folder) throw Error::from_errno(errno);
  std::vector<std::string> names;
  for (;;) {
    // readdir returns null both at the end and on an error; errno, cleared before each call, tells
    // them apart.
    errno = 0;
    const dirent* entry = ::readdir(folder.get());
    if (!entry) break;
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  // A listing cut short by an error would pass for a folder without those names.
  if (errno != 0) throw Error::from_errno(errno);
  return names;
}

std::optional<std::vector<std::string>> folder_names(std::string_view dos_directory) {
  try {
    return list_folder(dos_directory);
  } catch (const Error&) {
    return std::nullopt;
  }
}

}  // namespace platform

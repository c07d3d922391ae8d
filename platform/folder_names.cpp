#include "platform/folder_names.h"

#include "platform/drive_map.h"
#include "platform/errors.h"

#include <cerrno>
#include <dirent.h>
#include <memory>

namespace platform {

std::optional<std::vector<std::string>> folder_names(std::string_view dos_directory) {
  std::unique_ptr<DIR, int (*)(DIR*)> folder(nullptr, &::closedir);
  try {
    folder.reset(::opendir(host_path(dos_directory).c_str()));
  } catch (const Error&) {
    return std::nullopt;
  }
  if (!folder) return std::nullopt;
  std::vector<std::string> names;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(folder.get());
    if (!entry) break;
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  // A listing cut short by an error would pass for a folder without those names.
  if (errno != 0) return std::nullopt;
  return names;
}

}  // namespace platform

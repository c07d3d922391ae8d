/*
 * Decides whether writing the rebuilt file would overwrite one of the split files it is made from.
 * The name and folder are compared first, which also catches a file not yet there; then an
 * existing file is compared with each split file found.
 */
#include "engine/join_guards.h"

#include "engine/join_names.h"
#include "platform/channels.h"
#include "platform/current_dir.h"
#include "platform/drive_map.h"

#include <string>

namespace engine {

namespace {

// The highest number of a set; split files beyond it are looked at only as
// long as they exist.
constexpr int kLastSetNumber = 999;

bool same_folder(std::string_view a, std::string_view b) {
  return platform::resolve_path(a) == platform::resolve_path(b) || platform::same_file(a, b);
}

}  // namespace

bool rebuilt_file_is_split_file(std::string_view rebuilt_path, std::string_view base,
                                std::string_view split_folder) {
  const std::string name = platform::dos_file_name(rebuilt_path);
  if (is_split_file_name_of(name, base) &&
      same_folder(platform::dos_directory(rebuilt_path), split_folder))
    return true;
  // A path with no file cannot be another name for an existing split file.
  if (!platform::file_exists(rebuilt_path)) return false;
  for (int number = 1;; ++number) {
    const std::string split_file =
        platform::join_dos(split_folder, join_split_file_name(base, number));
    if (!platform::file_exists(split_file)) {
      // Gaps below 999 are skipped; from 999 on, the first missing number ends the search.
      if (number >= kLastSetNumber) return false;
      continue;
    }
    if (platform::same_file(rebuilt_path, split_file)) return true;
  }
}

}  // namespace engine

/*
 * Tests where a join is about to write: whether the destination lies on the floppy the split files
 * come from, and whether the rebuilt file would land on one of those split files. Each test has a
 * wrapper that turns a positive answer into a critical Refusal and any other into nullopt. Both
 * try a cheap comparison of names or drive letters first and then ask the file system, since one
 * place can be reached by more than one path.
 */
#include "engine/join/join_guards.h"

#include "disk/erase_guard.h"
#include "engine/set/set_folder.h"
#include "formats/set_format.h"
#include "platform/channels.h"
#include "platform/current_dir.h"
#include "platform/drive_map.h"
#include "platform/errors.h"
#include "platform/file_kind.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <string>

namespace engine {

namespace {

namespace fs = std::filesystem;

// True when INNER is OUTER or lies below it (both normal absolute paths).
bool is_within(const fs::path& inner, const fs::path& outer) {
  // Whole components are compared, not text: /mnt/ab is not within /mnt/a, though a prefix test on
  // the strings would say so.
  auto o = outer.begin();
  for (auto i = inner.begin(); o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // a trailing separator
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

bool same_folder(std::string_view a, std::string_view b) {
  return platform::resolve_path(a) == platform::resolve_path(b) || platform::same_file(a, b);
}

}  // namespace

bool rebuilt_file_is_split_file(std::string_view rebuilt_path, std::string_view base,
                                std::string_view split_folder) {
  const std::string name = platform::dos_file_name(rebuilt_path);
  // A split file's name in the set's own folder is enough, even when no such file exists yet.
  if (formats::split_file_number(name, base).has_value() &&
      same_folder(platform::dos_directory(rebuilt_path), split_folder))
    return true;
  // From here on only an existing file matters: it may be a split file reached by another name or
  // folder, which a path not yet in use cannot be.
  if (!platform::file_exists(rebuilt_path)) return false;
  // Every number the listing shows, those beyond 999 too.
  const std::string folder(split_folder);
  for (const int number : split_numbers_to_probe(folder, base, std::numeric_limits<int>::max())) {
    const std::string split_file =
        platform::join_dos(folder, formats::split_file_name(base, number));
    if (platform::file_exists(split_file) && platform::same_file(rebuilt_path, split_file))
      return true;
  }
  return false;
}

bool folder_is_on_floppy(std::string_view destination, std::string_view floppy_root) {
  try {
    const std::string resolved = platform::resolve_path(destination);
    // Both strings are indexed at 0 below, so neither may be empty.
    if (resolved.empty() || floppy_root.empty()) return false;
    if (std::tolower(static_cast<unsigned char>(resolved[0])) ==
        std::tolower(static_cast<unsigned char>(floppy_root[0])))
      return true;
    const fs::path floppy = platform::real_host_path(floppy_root);
    const fs::path folder = platform::real_host_path(resolved, /*weakly=*/true);
    if (is_within(folder, floppy)) return true;
    // Sharing a file system counts only when the floppy root is the root of one. If the drive is
    // an ordinary folder on a larger disk, every other folder on that disk would otherwise be
    // taken for the floppy.
    return disk::is_file_system_root(floppy) &&
           platform::file_system_of(floppy) == platform::file_system_of(folder);
  } catch (const platform::Error&) {
    return false;  // a drive that cannot be reached holds no folder
  }
}

std::optional<Refusal> check_destination_off_floppy(const std::string& destination,
                                                    const std::string& floppy_root) {
  // The test also answers false for a drive it cannot reach, so such a destination is not refused
  // here.
  if (!folder_is_on_floppy(destination, floppy_root)) return std::nullopt;
  return Refusal{"The destination '" + destination + "' is on the floppy the split files come " +
                     "from. Choose another destination.",
                 ui::style::kCritical, "Error!"};
}

std::optional<Refusal> check_rebuilt_file_not_split_file(const std::string& rebuilt_path,
                                                         std::string_view base,
                                                         std::string_view split_folder) {
  if (!rebuilt_file_is_split_file(rebuilt_path, base, split_folder)) return std::nullopt;
  return Refusal{"The rebuilt file '" + rebuilt_path +
                     "' would overwrite a split file of the set. Choose another destination.",
                 ui::style::kCritical, "Error!"};
}

}  // namespace engine

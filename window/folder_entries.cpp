/*
 * Reads a folder named by a DOS path into a sorted list of bare names, and tests names against a
 * pattern. A caller gets the finished list or an exception, not a part of the list.
 */
#include "window/folder_entries.h"

#include "platform/drive_map.h"
#include "platform/errors.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fnmatch.h>
#include <system_error>

namespace ui {
namespace fs = std::filesystem;

namespace {

// Names equal but for case fall back to a plain comparison, so "README" comes before "readme" and
// the order does not depend on how the disk lists them.
bool less_ignoring_case(const std::string& a, const std::string& b) {
  const auto lower = [](unsigned char c) { return std::tolower(c); };
  const bool less = std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(),
      [&](unsigned char x, unsigned char y) { return lower(x) < lower(y); });
  const bool greater = std::lexicographical_compare(
      b.begin(), b.end(), a.begin(), a.end(),
      [&](unsigned char x, unsigned char y) { return lower(x) < lower(y); });
  return less || (!greater && a < b);
}

}  // namespace

std::vector<std::string> folder_entries(const std::string& dos_path, EntryKind kind) {
  const fs::path folder = platform::host_path(dos_path);
  std::error_code error;
  // A folder that cannot be examined also gives false here, and so counts as not found.
  if (!fs::is_directory(folder, error)) throw platform::Error(platform::err::kPathNotFound);
  fs::directory_iterator it(folder, error);
  if (error) throw platform::Error::from_errno(error.value());

  std::vector<std::string> names;
  // A failing increment turns the iterator into the end iterator, so the loop stops and the check
  // after it raises the error.
  for (; it != fs::directory_iterator(); it.increment(error)) {
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    // A "\" or ":" in the name would make its DOS path name another file.
    if (!platform::dos_can_carry(name)) continue;
    std::error_code ignored;  // a dangling link is neither a folder nor a file
    const bool wanted =
        kind == EntryKind::kFolder ? it->is_directory(ignored) : it->is_regular_file(ignored);
    if (wanted) names.push_back(std::move(name));
  }
  if (error) throw platform::Error::from_errno(error.value());
  std::sort(names.begin(), names.end(), less_ignoring_case);
  return names;
}

bool matches_pattern(const std::string& name, const std::string& pattern) {
  // To fnmatch the dot is a literal character, so "README" would fail this pattern.
  if (pattern == "*.*") return true;
  return fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

}  // namespace ui

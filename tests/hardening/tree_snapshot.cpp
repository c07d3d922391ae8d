/*
 * Reads a folder tree into a map from path to content, then compares two such maps, taken with the
 * same root before and after an operation.
 */
#include "tests/hardening/tree_snapshot.h"

#include <fstream>
#include <sstream>

namespace hardening {

namespace fs = std::filesystem;

TreeSnapshot snapshot_tree(const fs::path& root, const fs::path& skip) {
  TreeSnapshot entries;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path& path = it->path();
    // Paths are compared as spelled, so skip must begin with root as given.
    if (!skip.empty() && path == skip) {
      it.disable_recursion_pending();
      continue;
    }
    const std::string name = path.lexically_relative(root).string();
    // Asked before is_directory, which follows links and would record a link to a folder as "dir".
    if (it->is_symlink(ec)) {
      entries[name] = "link:" + fs::read_symlink(path, ec).string();
    } else if (it->is_directory(ec)) {
      entries[name] = "dir";
    } else {
      std::ifstream in(path, std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      entries[name] = "file:" + bytes.str();
    }
  }
  return entries;
}

TreeChanges compare_trees(const TreeSnapshot& before, const TreeSnapshot& after) {
  TreeChanges changes;
  for (const auto& [name, content] : before) {
    const auto found = after.find(name);
    // A file holding "dir" is stored as "file:dir", so a folder replaced by it counts as changed,
    // not as removed and added.
    if (found == after.end())
      changes.removed.push_back(name);
    else if (found->second != content)
      changes.changed.push_back(name);
  }
  for (const auto& [name, content] : after)
    if (!before.contains(name)) changes.added.push_back(name);
  return changes;
}

}  // namespace hardening

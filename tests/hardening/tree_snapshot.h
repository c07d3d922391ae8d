#pragma once
// What a folder tree holds, entry by entry, to show that an operation left
// everything outside its destination as it was.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace hardening {

// Relative path -> "dir", "link:<target>" or "file:<bytes>". Links are not
// followed. The subtree at SKIP (when given) is left out.
using TreeSnapshot = std::map<std::string, std::string>;

TreeSnapshot snapshot_tree(const std::filesystem::path& root,
                           const std::filesystem::path& skip = {});

struct TreeChanges {
  std::vector<std::string> removed;  // in BEFORE only
  std::vector<std::string> added;    // in AFTER only
  std::vector<std::string> changed;  // in both, different
};

TreeChanges compare_trees(const TreeSnapshot& before, const TreeSnapshot& after);

}  // namespace hardening

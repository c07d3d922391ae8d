#pragma once
// What the directory and file lists show of a folder: its subfolders and its
// files, by bare name, sorted without regard to letter case. Names starting
// with "." are hidden, as hidden files are in the classic lists, and so are
// names a DOS path cannot carry unchanged (a "\" or ":" in them).

#include <string>
#include <vector>

namespace ui {

enum class EntryKind { kFolder, kFile };

// The entries of KIND in the folder at DOS_PATH. Throws platform::Error: 68
// or 71 for a drive that is missing or not ready, 76 when the folder does
// not exist, the mapped errno when it cannot be read.
std::vector<std::string> folder_entries(const std::string& dos_path, EntryKind kind);

// DOS file-name pattern test, letter case ignored: "*.*" matches every name
// (with or without a "."), otherwise "*" and "?" as in the shell.
bool matches_pattern(const std::string& name, const std::string& pattern);

}  // namespace ui

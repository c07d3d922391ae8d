#pragma once
// What must hold before the split deletes the file it read: that file is
// still the one it split (same file, length and modification time as when
// the split began), and every split file is still whole where it was
// written. When either fails the check returns the box that says why, and
// the split keeps the source.

#include "engine/run/refusal.h"
#include "platform/file_identity.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct WrittenSplitFile {
  std::string path;
  std::int64_t bytes = 0;  // header record included
};

// Titles of the boxes that say the source was kept or has changed.
inline constexpr const char* kSourceChangedTitle = "Source File Changed";
inline constexpr const char* kSourceKeptTitle = "Source File Kept";

// Refused when the file at SOURCE_PATH is no longer what BEFORE recorded:
// the source "was kept" when DELETING, and in any case the split files may
// not match it.
std::optional<Refusal> check_source_unchanged(const std::string& source_path,
                                              const std::optional<platform::FileIdentity>& before,
                                              bool deleting);

// Refused when a split file in WRITTEN is missing or holds other than the
// bytes written to it: the source is kept.
std::optional<Refusal> check_split_files_whole(const std::vector<WrittenSplitFile>& written);

}  // namespace engine

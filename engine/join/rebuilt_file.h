#pragma once
// What a join says about the rebuilt file's hidden file when it ends before
// the rename (engine/join/hidden_rebuilt_file.h writes it).

#include <string>

namespace engine {

// The warning after a join that stopped once split files were deleted: the
// data of the deleted split files is in KEPT_PATH, and the split files from
// FIRST_REMAINING on are still to be joined, by the same join run again.
std::string kept_data_text(const std::string& kept_path, const std::string& first_remaining);

}  // namespace engine

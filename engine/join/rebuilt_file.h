#pragma once
// The rebuilt file is written under a hidden name beside its final name and
// renamed over it only once it is whole, so a join that stops, fails or is
// killed never leaves a partial file under the final name, nor less than the
// user had before.

#include <string>
#include <string_view>

namespace engine {

// A hidden name for the file being built for FINAL_PATH, in the same folder
// (".<name>.parvix-XXXXXX", the name shortened to fit a host name).
std::string temporary_rebuilt_path(std::string_view final_path);

// The warning after a join that stopped once split files were deleted: the
// data of the deleted split files is in KEPT_PATH, and the split files from
// FIRST_REMAINING on are still to be joined, by the same join run again.
std::string kept_data_text(const std::string& kept_path, const std::string& first_remaining);

}  // namespace engine

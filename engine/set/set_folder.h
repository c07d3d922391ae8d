#pragma once
// Where a set's split files are looked for: the highest number they reach
// and one listing of their folder, shared by the split's guards, the look
// for an old set and the join's guard. One listing is far cheaper than
// probing each of the 999 names when few of them exist.

#include "formats/set_format.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The numbers of the split files of BASE that one listing of FOLDER shows
// (names as split_file_number reads them), in order; nullopt when the
// folder cannot be listed, or when a listing would not show the names that
// split_file_path reaches (BASE holds a separator, or the path loses spaces).
std::optional<std::vector<int>> listed_split_numbers(const std::string& folder,
                                                     std::string_view base);

// The numbers from 1 to LAST whose split file may exist in FOLDER: those
// the listing shows, or all of them up to kHighestSetNumber when no listing
// tells. Each is still to be probed by its own path.
std::vector<int> split_numbers_to_probe(const std::string& folder, std::string_view base, int last);

}  // namespace engine

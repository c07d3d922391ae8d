#include "engine/set/set_folder.h"

#include "engine/set/set_files.h"
#include "platform/drive_map.h"
#include "platform/folder_names.h"

#include <algorithm>

namespace engine {

std::optional<std::vector<int>> listed_split_numbers(const std::string& folder,
                                                     std::string_view base) {
  const std::string first = split_file_path(folder, base, 1);
  // Only where the path ends in the plain name (no separator in BASE, no
  // space trimmed off) does the listing show the names that are probed.
  const bool plain = base.find_first_of("\\/") == std::string_view::npos &&
                     platform::dos_file_name(first) == formats::split_file_name(base, 1);
  const auto names = plain ? platform::folder_names(platform::dos_directory(first)) : std::nullopt;
  if (!names) return std::nullopt;
  std::vector<int> numbers;
  for (const std::string& name : *names)
    if (const auto number = formats::split_file_number(name, base)) numbers.push_back(*number);
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

std::vector<int> split_numbers_to_probe(const std::string& folder, std::string_view base,
                                        int last) {
  std::vector<int> numbers;
  if (const auto listed = listed_split_numbers(folder, base)) {
    for (const int number : *listed)
      if (number <= last) numbers.push_back(number);
    return numbers;
  }
  for (int number = 1; number <= std::min(last, formats::kHighestSetNumber); ++number)
    numbers.push_back(number);
  return numbers;
}

}  // namespace engine

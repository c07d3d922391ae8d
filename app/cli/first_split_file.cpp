#include "app/cli/first_split_file.h"

#include "platform/number_text.h"

#include <algorithm>
#include <filesystem>

namespace cli {

std::optional<std::string> first_split_file_of(const std::string& split_file) {
  const std::string name = std::filesystem::path(split_file).filename().string();
  const auto dot = name.find_last_of('.');
  if (dot == std::string::npos) return std::nullopt;
  const std::string digits = name.substr(dot + 1);
  // Nine digits are far beyond any set; the limit keeps the number in an int.
  if (digits.size() < 3 || digits.size() > 9 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const int number = std::stoi(digits);
  if (number < 1 || platform::three_digits(number) != digits) return std::nullopt;
  return split_file.substr(0, split_file.size() - digits.size()) + "001";
}

}  // namespace cli

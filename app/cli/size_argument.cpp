#include "app/cli/size_argument.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace cli {
namespace {

std::string upper(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return result;
}

struct Preset {
  const char* text;
  ui::SizeOption option;
};

constexpr std::array kPresets{
    Preset{"2.88M", ui::SizeOption::k288M}, Preset{"1.7M", ui::SizeOption::k17M},
    Preset{"1.44M", ui::SizeOption::k144M}, Preset{"1.2M", ui::SizeOption::k12M},
    Preset{"720K", ui::SizeOption::k720K},  Preset{"360K", ui::SizeOption::k360K},
};

}  // namespace

std::optional<SizeChoice> parse_size_argument(std::string_view text) {
  const std::string key = upper(text);
  for (const auto& preset : kPresets) {
    if (key == preset.text) return SizeChoice{preset.option, ""};
  }
  // The number itself is left to the split's own check ("abcMEG" is refused
  // there with the Meg message); only a missing number is a usage error here.
  if (key.size() > 3 && key.ends_with("MEG"))
    return SizeChoice{ui::SizeOption::kMeg, std::string(text.substr(0, text.size() - 3))};
  if (key.size() > 2 && key.ends_with("KB"))
    return SizeChoice{ui::SizeOption::kKb, std::string(text.substr(0, text.size() - 2))};
  return std::nullopt;
}

}  // namespace cli

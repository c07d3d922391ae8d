#pragma once
// The --size argument: a floppy preset (2.88M, 1.7M, 1.44M, 1.2M, 720K,
// 360K) or a number of Meg or KB (<n>MEG, <n>KB), letter case ignored.

#include "ports/window_port.h"

#include <optional>
#include <string>
#include <string_view>

namespace cli {

// The size option to select and the text for the `size` box. The number of
// <n>MEG and <n>KB is passed on as typed: the split checks it with the same
// rules and messages as the window's box.
struct SizeChoice {
  ui::SizeOption option = ui::SizeOption::k144M;
  std::string box_text;
};

// nullopt when TEXT is none of the forms above.
std::optional<SizeChoice> parse_size_argument(std::string_view text);

// The accepted forms, for help and error texts.
inline constexpr const char* kSizeForms = "2.88M|1.7M|1.44M|1.2M|720K|360K|<n>MEG|<n>KB";

}  // namespace cli

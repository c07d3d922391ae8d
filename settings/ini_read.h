#pragma once
// Reading one value from a private-profile text, as the Windows profile
// reader gives it: section and key names without regard to ASCII letter
// case, the value trimmed of blanks, one pair of enclosing quotes (' or ")
// removed, the first of several equal keys (in file order, across repeated
// sections). Garbage lines are skipped; reading goes on with whatever is
// readable. The text is taken byte for byte (the 8-bit code page); nothing
// after a NUL byte is seen. The lines are found by ini_scan.h, as the
// editor finds them.

#include <optional>
#include <string>
#include <string_view>

namespace ui::ini {

// The value, or nullopt when the section or the key is missing.
std::optional<std::string> read_value(std::string_view text, std::string_view section,
                                      std::string_view key);

}  // namespace ui::ini

#pragma once
// Writing one value into a private-profile text in place, as the Windows
// profile writer does: only the value of the key changes; a missing key is
// added at the end of its section, a missing section at the end of the text.
// Every other byte (comments, other sections and keys, garbage, blank lines,
// line endings) stays as it was.

#include <string>
#include <string_view>

namespace ui::ini {

// TEXT with VALUE stored under KEY in SECTION. The entry changed is the one
// read_value finds.
std::string write_value(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value);

}  // namespace ui::ini

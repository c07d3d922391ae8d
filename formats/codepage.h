#pragma once
// The one conversion between host names (UTF-8) and the 8-bit code page
// (Windows-1252) used for texts written into files: the header record, the
// rejoin batch file, the settings file and the diagnostic log.

#include <string>
#include <string_view>

namespace formats {

// Windows-1252 bytes when every character maps; otherwise the UTF-8 unchanged.
std::string to_ansi(std::string_view utf8);

// Valid UTF-8 is taken as UTF-8; anything else is read as Windows-1252.
std::string from_ansi(std::string_view bytes);

// True when BYTES are valid UTF-8 (no overlong form, surrogate or value past
// U+10FFFF). A name that is not cannot pass through to_ansi and from_ansi
// unchanged: its bytes would come back as Windows-1252 characters.
bool is_utf8(std::string_view bytes);

}  // namespace formats

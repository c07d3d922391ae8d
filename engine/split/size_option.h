#pragma once
// The number typed into the size box, as the split reads it: blanks anywhere
// are passed over, then digits with at most one "." (the decimal point,
// whatever the locale); reading stops at the first other character. A text
// that does not begin with a number reads as 0. Pure functions: no locale,
// no platform, no state.

#include <cstdint>
#include <string_view>

namespace engine {

// The number at the start of TEXT ("1 2.5x" -> 12.5, "abc" -> 0). A number
// too large for a double reads as infinity.
double size_number(std::string_view text);

// The number at the start of TEXT times UNIT (1,024,000 for Meg, 1,024 for
// KB), computed from the decimal digits so that "1.1" Meg is exactly
// 1,126,400 bytes; the nearest double where the product has a fraction.
double size_in_bytes(std::string_view text, std::int64_t unit);

}  // namespace engine

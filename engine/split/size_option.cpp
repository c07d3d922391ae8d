/*
 * Turns typed size text into a double, alone or multiplied by a unit. Both entry points first
 * reduce the text to digits and one point; the multiplied form then works in 128-bit integers and
 * falls back to floating point for long numbers.
 */
#include "engine/split/size_option.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace engine {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The digits and the one "." at the start of TEXT, blanks left out.
std::string number_text(std::string_view text) {
  std::string digits;
  bool seen_point = false;
  for (char c : text) {
    if (is_blank(c)) continue;
    // A second point fails this test and ends the number: "1.2.3" gives "1.2".
    if (c == '.' && !seen_point) {
      seen_point = true;
    } else if (c < '0' || c > '9') {
      break;
    }
    digits += c;
  }
  return digits;
}

double parse(const std::string& digits) {
  if (digits.empty() || digits == ".") return 0.0;
  double value = 0.0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                      std::chars_format::fixed);
  if (result.ec != std::errc::result_out_of_range) return value;
  // Too large, or too small to be anything but 0.
  const std::string whole = digits.substr(0, digits.find('.'));
  // from_chars reports overflow and underflow with the same error, so a nonzero digit before the
  // point tells them apart.
  return whole.find_first_not_of('0') != std::string::npos ? std::numeric_limits<double>::infinity()
                                                           : 0.0;
}

}  // namespace

double size_number(std::string_view text) {
  return parse(number_text(text));
}

double size_in_bytes(std::string_view text, std::int64_t unit) {
  const std::string digits = number_text(text);
  // The number as an integer MANTISSA over 10^DECIMALS, leading zeros dropped.
  unsigned __int128 mantissa = 0;
  int decimals = 0;
  int significant = 0;
  bool after_point = false;
  for (char c : digits) {
    if (c == '.') {
      after_point = true;
      continue;
    }
    if (after_point) ++decimals;
    // Leading zeros still count as decimals: "0.05" gives mantissa 5 with 2 decimals.
    if (mantissa == 0 && c == '0') continue;
    // Up to 18 digits, the product with any non-negative 64-bit unit fits in 128 bits.
    if (++significant > 18) return parse(digits) * static_cast<double>(unit);
    mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
  }
  if (decimals > 18) return parse(digits) * static_cast<double>(unit);

  const unsigned __int128 product = mantissa * static_cast<unsigned __int128>(unit);
  unsigned __int128 scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  // "2.5" with unit 1,024 gives 25,600 over 10, exactly 2,560; "0.3" leaves a remainder and is
  // divided as doubles.
  if (product % scale == 0) return static_cast<double>(product / scale);
  return static_cast<double>(product) / static_cast<double>(scale);
}

}  // namespace engine

/*
 * Formats numbers as text: with a space where a minus sign would stand, with commas between
 * thousands, or padded with zeros.
 */
#include "formats/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace formats {

std::string leading_space(std::int64_t value) {
  std::string text = std::to_string(value);
  return value < 0 ? text : " " + text;
}

std::string leading_space(double value) {
  // The limit lies below 2^63, so the cast cannot overflow; 5.0 prints as " 5".
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.2e18)
    return leading_space(static_cast<std::int64_t>(value));
  char buffer[64];
  // Shortest text that reads back as the same double.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  return value < 0 ? text : " " + text;
}

std::string grouped(std::int64_t value) {
  // Negated as unsigned, because the lowest int64 has no positive counterpart.
  const unsigned long long magnitude =
      value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
  const std::string digits = std::to_string(magnitude);
  std::string text;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    text += digits[i];
    // Digits still to come: 1234567 gets commas at 6 and 3 left, giving "1,234,567".
    const int left = n - 1 - i;
    if (left > 0 && left % 3 == 0) text += ',';
  }
  return value < 0 ? "-" + text : text;
}

std::string grouped(double value) {
  return grouped(static_cast<std::int64_t>(std::nearbyint(value)));  // ties to even
}

std::string three_digits(int value) {
  char buffer[16];
  // Three is a minimum: 7 gives "007", 1234 stays "1234".
  std::snprintf(buffer, sizeof buffer, "%03d", value);
  return buffer;
}

}  // namespace formats

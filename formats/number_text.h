#pragma once
// The two number forms of messages, status texts and log lines.

#include <cstdint>
#include <string>

namespace formats {

// Decimal text with one leading space when not negative (" 57", "-3").
std::string leading_space(std::int64_t value);

// The same form for a number with a fraction: the shortest exact decimal
// (" 1536.5", " 1457614").
std::string leading_space(double value);

// Rounded to a whole number, thousands grouped with ",", no leading space
// ("1,457,614", "0"). Halves round to the even neighbour.
std::string grouped(double value);
std::string grouped(std::int64_t value);

// Three digits with leading zeros, more when the number needs them
// (1 -> "001", 1000 -> "1000").
std::string three_digits(int value);

}  // namespace formats

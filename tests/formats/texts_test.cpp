// Number forms and the 8-bit code page.

#include "formats/codepage.h"
#include "formats/number_text.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

// Pins the exact text that the number formatters return, and the code page conversions in both
// directions. The number cases pair one input with one expected string, while the code page cases
// come from a table whose rows are each converted both ways. The two tests share no state, so
// their order does not matter.
TEST(NumberText, LeadingSpaceAndGroupedForms) {
  EXPECT_EQ(formats::leading_space(std::int64_t{57}), " 57");
  EXPECT_EQ(formats::leading_space(std::int64_t{0}), " 0");
  // The minus sign takes the place of the space, so one character still stands before the digits.
  EXPECT_EQ(formats::leading_space(std::int64_t{-1}), "-1");
  EXPECT_EQ(formats::leading_space(std::int64_t{5'000'000'000}), " 5000000000");
  EXPECT_EQ(formats::leading_space(1536.5), " 1536.5");
  EXPECT_EQ(formats::leading_space(1457614.0), " 1457614");
  EXPECT_EQ(formats::grouped(std::int64_t{1457614}), "1,457,614");
  EXPECT_EQ(formats::grouped(std::int64_t{0}), "0");
  EXPECT_EQ(formats::grouped(std::int64_t{999}), "999");
  EXPECT_EQ(formats::grouped(std::int64_t{1000}), "1,000");
  EXPECT_EQ(formats::grouped(std::int64_t{-1234567}), "-1,234,567");
  EXPECT_EQ(formats::grouped(1536.5), "1,536");  // half to even
  // Cutting off the fraction would also give 1,536 above; here it would give 1,537, so the pair
  // proves rounding.
  EXPECT_EQ(formats::grouped(1537.5), "1,538");
  EXPECT_EQ(formats::three_digits(1), "001");
  EXPECT_EQ(formats::three_digits(999), "999");
  // Three is a minimum width: a fourth digit is kept, not cut.
  EXPECT_EQ(formats::three_digits(1000), "1000");
}

TEST(CodePage, Windows1252WhenEveryCharacterMapsElseUtf8) {
  const struct {
    const char* utf8;
    const char* ansi;
  } cases[] = {
      {"setup.exe", "setup.exe"},
      {"caf\xC3\xA9.txt", "caf\xE9.txt"},  // é
      {"\xE2\x82\xAC"
       "5.txt",
       "\x80"
       "5.txt"},                                 // €
      {"\xE6\x97\xA5.txt", "\xE6\x97\xA5.txt"},  // 日: no 8-bit form, stays UTF-8
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formats::to_ansi(c.utf8), c.ansi) << c.utf8;
    EXPECT_EQ(formats::from_ansi(c.ansi), c.utf8) << c.utf8;
  }
  // Bytes that are not UTF-8 are read as Windows-1252.
  EXPECT_EQ(formats::from_ansi("\xC3"), "\xC3\x83");
}

}  // namespace

// The number typed into the size box and the split size it gives.

#include "engine/split/split_size.h"

#include "engine/split/size_option.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

// Checks how the text of the size box becomes a number and then a count of bytes. By the rows,
// blanks, tabs and line ends are skipped wherever they stand, reading stops at the first character
// that cannot continue a plain decimal, and text with no number at its start gives 0. Both tables
// compare doubles exactly, without a tolerance.
struct NumberCase {
  std::string text;
  double number;
};

class SizeNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(SizeNumber, ReadsTheNumberAtTheStart) {
  EXPECT_EQ(engine::size_number(GetParam().text), GetParam().number)
      << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SizeNumber,
    ::testing::Values(NumberCase{"5", 5}, NumberCase{"  12", 12}, NumberCase{"1 2 3", 123},
                      NumberCase{"1.5", 1.5}, NumberCase{" 1 . 5 ", 1.5}, NumberCase{".5", 0.5},
                      NumberCase{"5.", 5}, NumberCase{"1.2.3", 1.2}, NumberCase{"12abc", 12},
                      NumberCase{"abc", 0}, NumberCase{"", 0}, NumberCase{".", 0},
                      NumberCase{"-5", 0}, NumberCase{"+5", 0}, NumberCase{"1,5", 1},
                      NumberCase{"\t9\n9", 99}, NumberCase{"0999", 999}, NumberCase{"999.5", 999.5},
                      NumberCase{"1e3", 1}));

TEST(SizeNumber, HugeTextReadsAsInfinityNotAsGarbage) {
  // 400 nines exceed the largest double, about 1.8e308.
  EXPECT_TRUE(std::isinf(engine::size_number(std::string(400, '9'))));
  // A 1 in the 401st decimal place is below the smallest double, so it becomes 0.
  EXPECT_EQ(engine::size_number("0." + std::string(400, '0') + "1"), 0.0);
}

struct BytesCase {
  std::string text;
  std::int64_t unit;
  double bytes;
};

class SizeInBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(SizeInBytes, IsExactForDecimalFractions) {
  EXPECT_EQ(engine::size_in_bytes(GetParam().text, GetParam().unit), GetParam().bytes)
      << GetParam().text;
}

// Fractions of a byte are kept, not rounded: 1.0005 times 1024 is 1024.512, and the last row must
// stay just under 1536.5.
INSTANTIATE_TEST_SUITE_P(
    Texts, SizeInBytes,
    ::testing::Values(
        BytesCase{"1", engine::kMegBytes, 1024000}, BytesCase{"999", engine::kMegBytes, 1022976000},
        BytesCase{"1.1", engine::kMegBytes, 1126400},  // not 1126400.0000000002
        BytesCase{"0.001", engine::kMegBytes, 1024}, BytesCase{"1.5", engine::kKbBytes, 1536},
        BytesCase{"1.0005", engine::kKbBytes, 1024.512},
        BytesCase{"1 . 50", engine::kKbBytes, 1536}, BytesCase{"abc", engine::kKbBytes, 0},
        BytesCase{"1.5004882812", engine::kKbBytes, 1536.4999999488}));

}  // namespace

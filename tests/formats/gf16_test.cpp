#include "formats/gf16.h"

#include "formats/gf16_matrix.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace formats::gf16 {
namespace {

// Products worked out by hand (shift and add, reduced by 0x1100B).
TEST(Gf16, MultipliesInTheRecoveryField) {
  EXPECT_EQ(multiply(3, 3), 5);            // (x + 1)^2 = x^2 + 1
  EXPECT_EQ(multiply(0x8000, 2), 0x100B);  // x^16 = x^12 + x^3 + x + 1
  EXPECT_EQ(multiply(0x1234, 0), 0);
  EXPECT_EQ(multiply(0x1234, 1), 0x1234);
  EXPECT_EQ(multiply(0x1234, 0x5678), 0x6324);
  EXPECT_EQ(multiply(0xFFFF, 0xFFFF), 0x0733);
  EXPECT_EQ(divide(1, 2), 0x8805);  // 2 * 0x8805 = 0x1100A, reduced to 1
  EXPECT_EQ(exp2(0), 1);
  EXPECT_EQ(exp2(16), 0x100B);
  EXPECT_EQ(exp2(kOrder), 1);
  EXPECT_EQ(power(0, 0), 1);
  EXPECT_EQ(power(0, 5), 0);
  EXPECT_EQ(power(3, 2), 5);
}

TEST(Gf16, EveryNonZeroWordHasAnInverse) {
  for (std::uint32_t a = 1; a <= 0xFFFF; ++a) {
    const auto word = static_cast<Word>(a);
    ASSERT_EQ(multiply(word, divide(1, word)), 1) << a;
  }
}

// The kernels against word-by-word products, over lengths that end inside
// and on each vector width, and factors with high and low bits: added to
// what DEST holds, and written over it.
TEST(Gf16, RegionMultiplyAddMatchesWordByWord) {
  std::mt19937 random(7);
  for (const std::size_t bytes :
       {0u, 2u, 30u, 32u, 34u, 62u, 64u, 66u, 126u, 128u, 130u, 1022u, 1024u, 5000u}) {
    for (const Word factor :
         {Word{0}, Word{1}, Word{2}, Word{0x8000}, Word{0xFFFF}, Word{0x3C5A}}) {
      std::vector<std::byte> source(bytes), start(bytes);
      for (auto& b : source) b = static_cast<std::byte>(random());
      for (auto& b : start) b = static_cast<std::byte>(random());
      std::vector<std::byte> products(bytes), expected = start;
      for (std::size_t i = 0; i + 1 < bytes; i += 2) {
        const auto word = static_cast<Word>(static_cast<unsigned>(source[i]) |
                                            (static_cast<unsigned>(source[i + 1]) << 8));
        const Word product = multiply(factor, word);
        products[i] = static_cast<std::byte>(product & 0xFF);
        products[i + 1] = static_cast<std::byte>(product >> 8);
        expected[i] ^= products[i];
        expected[i + 1] ^= products[i + 1];
      }
      std::vector<std::byte> written = start;
      multiply_into(written, source, factor);
      EXPECT_EQ(written, products) << "into, " << kernel_name() << " " << bytes << " " << factor;
      std::vector<std::byte> vector_kernel = start;
      multiply_add(vector_kernel, source, factor);
      EXPECT_EQ(vector_kernel, expected) << kernel_name() << " " << bytes << " " << factor;
      // Every kernel the processor has, not only the one chosen.
      for (const std::string_view kernel : kernel_names()) {
        std::vector<std::byte> added = start, into = start;
        multiply_with(kernel, added, source, factor, true);
        multiply_with(kernel, into, source, factor, false);
        EXPECT_EQ(added, expected) << kernel << " " << bytes << " " << factor;
        EXPECT_EQ(into, products) << "into, " << kernel << " " << bytes << " " << factor;
      }
      std::vector<std::byte> portable = start;
      multiply_add_portable(portable, source, factor);
      EXPECT_EQ(portable, expected) << "portable " << bytes << " " << factor;
    }
  }
}

struct InverseCase {
  const char* name;
  std::size_t n;
  std::vector<Word> matrix;
  std::optional<std::vector<Word>> inverse;
};

// Small matrices inverted by hand: 1/2 = 0x8805, 1/3 = 0xF006.
TEST(Gf16Matrix, InvertsHandCheckedMatrices) {
  const std::vector<InverseCase> cases = {
      {"identity", 2, {1, 0, 0, 1}, std::vector<Word>{1, 0, 0, 1}},
      {"diagonal", 2, {2, 0, 0, 1}, std::vector<Word>{0x8805, 0, 0, 1}},
      // det = 2 + 1 = 3; the inverse is (1/3) [[2, 1], [1, 1]].
      {"full", 2, {1, 1, 1, 2}, std::vector<Word>{0xF007, 0xF006, 0xF006, 0xF006}},
      // A zero where the first pivot would be: the rows are swapped.
      {"swap", 2, {0, 1, 1, 0}, std::vector<Word>{0, 1, 1, 0}},
      {"singular", 2, {1, 1, 1, 1}, std::nullopt},
      {"zero column", 3, {1, 0, 2, 1, 0, 3, 1, 0, 4}, std::nullopt},
      {"one by one", 1, {3}, std::vector<Word>{0xF006}},
      {"wrong size", 2, {1, 0, 0}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(inverse_matrix(c.matrix, c.n), c.inverse) << c.name;
}

// A bigger Vandermonde matrix like those of a repair: the product with its
// inverse is the identity.
TEST(Gf16Matrix, InverseOfARepairMatrixGivesTheIdentity) {
  const std::size_t n = 5;
  std::vector<Word> matrix;
  for (std::uint32_t exponent = 0; exponent < n; ++exponent)
    for (std::uint32_t k = 0; k < n; ++k) matrix.push_back(power(exp2(k * 7 + 1), exponent));
  const auto inverse = inverse_matrix(matrix, n);
  ASSERT_TRUE(inverse);
  for (std::size_t row = 0; row < n; ++row) {
    for (std::size_t column = 0; column < n; ++column) {
      Word sum = 0;
      for (std::size_t k = 0; k < n; ++k)
        sum ^= multiply(matrix[row * n + k], (*inverse)[k * n + column]);
      EXPECT_EQ(sum, row == column ? 1 : 0) << row << "," << column;
    }
  }
}

}  // namespace
}  // namespace formats::gf16

/*
 * Pins the one-shot MD5 and CRC-32 functions to well-known values, then uses them as the yardstick
 * for other routes to the same result: a CRC worked out from a count of zeros, and data handed
 * over in parts.
 */
#include "formats/checksums.h"

#include <gtest/gtest.h>
#include <span>
#include <string_view>
#include <vector>

namespace formats {
namespace {

std::span<const std::byte> bytes_of(std::string_view text) {
  return std::as_bytes(std::span(text));
}

// The high four bits of a byte come first, so 0xD4 is written as "d4".
std::string hex(const Md5Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (auto b : digest) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

TEST(Checksums, KnownValues) {
  EXPECT_EQ(hex(md5_of(bytes_of(""))), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(hex(md5_of(bytes_of("abc"))), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(crc32_of(bytes_of("123456789")), 0xCBF43926u);
  EXPECT_EQ(crc32_of(bytes_of("")), 0u);
}

// The CRC of zeros without the zeros: counts about the doublings it is
// built from, and after other bytes.
TEST(Checksums, CrcOfZerosIsTheCrcOfThatManyZeroBytes) {
  // As long as the largest count tried, since first(count) below must stay inside the buffer.
  const std::vector<std::byte> zeros((std::size_t{1} << 20) + 3);
  for (const std::uint32_t previous : {0u, crc32_of(bytes_of("123456789"))}) {
    for (const std::size_t count :
         {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4095},
          std::size_t{4096}, std::size_t{65537}, zeros.size()}) {
      EXPECT_EQ(crc32_of_zeros(count, previous), crc32_of(std::span(zeros).first(count), previous))
          << count << " after " << previous;
    }
  }
}

TEST(Checksums, RunInPartsAndStartAfreshAfterFinish) {
  Md5 md5;
  md5.add(bytes_of("a"));
  md5.add(bytes_of("bc"));
  EXPECT_EQ(md5.finish(), md5_of(bytes_of("abc")));
  // Nothing resets the object between the two runs, so state left over from the first finish would
  // change this digest.
  md5.add(bytes_of("abc"));
  EXPECT_EQ(md5.finish(), md5_of(bytes_of("abc")));
  // The CRC of the earlier bytes goes in as the second argument and is carried on from there.
  EXPECT_EQ(crc32_of(bytes_of("6789"), crc32_of(bytes_of("12345"))), 0xCBF43926u);
}

}  // namespace
}  // namespace formats

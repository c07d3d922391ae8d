// How many split files a split plans and where each one's data ends.

#include "engine/split_plan.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

using engine::piece_end;
using engine::planned_split_files;

TEST(HeaderAllowance, CountsCharactersNotBytes) {
  EXPECT_EQ(engine::header_allowance("data.bin", "data"), 16);
  EXPECT_EQ(engine::header_allowance("caf\xC3\xA9.txt", "caf\xC3\xA9"), 8 + 4 + 4);
  EXPECT_EQ(engine::header_allowance(".profile", ""), 12);
}

TEST(PlannedSplitFiles, IntegerPartPlusOne) {
  struct {
    std::int64_t source_size, allowance;
    double split_size;
    std::int64_t planned;
  } cases[] = {
      {3000000, 16, 1457614, 3},           // the data.bin example
      {1457614, 16, 1457614, 2},           // exactly the split size
      {2 * 1457614 - 16, 16, 1457614, 3},  // within the allowance below a multiple
      {2 * 1457614 - 17, 16, 1457614, 2},
      {1024, 12, 1024, 2},
      {3000, 0, 1536.5, 2},  // 3000 / 1536.5 = 1.95
      {3073, 0, 1536.5, 3},  // 3073 / 1536.5 = 2
      {998LL * 1024, 0, 1024, 999},
      {999LL * 1024, 0, 1024, 1000},
      {5000000000LL, 0, 1024000, 4883},  // 64-bit sizes
  };
  for (const auto& c : cases)
    EXPECT_EQ(planned_split_files(c.source_size, c.allowance, c.split_size), c.planned)
        << c.source_size << " / " << c.split_size;
}

TEST(PieceEnd, WholeSplitSizeCutsAtMultiples) {
  EXPECT_EQ(piece_end(1, 1457614, 3000000), 1457614);
  EXPECT_EQ(piece_end(2, 1457614, 3000000), 2915228);
  EXPECT_EQ(piece_end(3, 1457614, 3000000), 3000000);  // never past the end
  EXPECT_EQ(piece_end(900, 1022976000, 999LL * 1022976000), 900LL * 1022976000);
}

TEST(PieceEnd, FractionalSplitSizeDoesNotDriftAndLosesNoByte) {
  // 1536.5 bytes: the pieces take turns at 1536 and 1537 (halves to even).
  EXPECT_EQ(piece_end(1, 1536.5, 1000000), 1536);
  EXPECT_EQ(piece_end(2, 1536.5, 1000000), 3073);
  EXPECT_EQ(piece_end(3, 1536.5, 1000000), 4610);  // 4609.5 -> even neighbour

  // Split sizes within half a byte below a multiple of the block size too.
  for (double split_size : {1536.5, 4999.6, 5000.4, 1024.0009765625, 9999.5}) {
    std::int64_t previous = 0;
    for (std::int64_t piece = 1; piece <= 999; ++piece) {
      const std::int64_t end = piece_end(piece, split_size, 1LL << 40);
      ASSERT_GE(end - previous, static_cast<std::int64_t>(split_size)) << split_size;
      ASSERT_LE(end - previous, static_cast<std::int64_t>(split_size) + 1) << split_size;
      previous = end;
    }
    EXPECT_LE(std::abs(static_cast<double>(previous) - 999 * split_size), 0.5);
  }
}

}  // namespace

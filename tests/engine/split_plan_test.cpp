// How many split files a split plans and how many bytes each one holds.

#include "engine/split/split_plan.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

using engine::planned_split_files;

// The allowance is the characters of the name, plus those of the stem, plus 4: 8 + 4 + 4 = 16 for
// data.bin. The accented letter takes two bytes but counts once, and an empty stem adds nothing.
TEST(HeaderAllowance, CountsCharactersNotBytes) {
  EXPECT_EQ(engine::header_allowance("data.bin", "data"), 16);
  EXPECT_EQ(engine::header_allowance("caf\xC3\xA9.txt", "caf\xC3\xA9"), 8 + 4 + 4);
  EXPECT_EQ(engine::header_allowance(".profile", ""), 12);
}

// The allowance is added before dividing: 2 * 1,457,614 - 16 + 16 gives exactly 2, so 3 files,
// while one byte less gives 2. The 999-file limit is not applied here, as the row planning 1,000
// shows.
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

// Exact halves go to the even neighbour, so 1,536.5 goes down and 1,537.5 goes up.
TEST(WholeSplitSize, RoundsToTheNearestHalvesToEven) {
  EXPECT_EQ(engine::whole_split_size(1457614), 1457614);
  EXPECT_EQ(engine::whole_split_size(1126.4), 1126);
  EXPECT_EQ(engine::whole_split_size(1126.6), 1127);
  EXPECT_EQ(engine::whole_split_size(1536.5), 1536);
  EXPECT_EQ(engine::whole_split_size(1537.5), 1538);
  EXPECT_EQ(engine::whole_split_size(4999.9872), 5000);
  EXPECT_EQ(engine::whole_split_size(1022976000), 1022976000);
}

}  // namespace

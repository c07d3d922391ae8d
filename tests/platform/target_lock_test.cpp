// Claims on the file a run writes: one run per file, by any path to it,
// nothing left on disk, and the claim gone with its holder.

#include "platform/target_lock.h"

#include "tests/support/temp_home.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

class TargetLockTest : public testing_support::TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    make_dir("c:\\out");
    make_dir("c:\\other");
  }
};

TEST_F(TargetLockTest, OneClaimPerFileInAFolder) {
  platform::TargetLock first;
  ASSERT_TRUE(first.claim("c:\\out\\data.001"));

  const struct {
    const char* path;
    bool free;
  } cases[] = {
      {"c:\\out\\data.001", false},
      {"c:\\out\\..\\out\\data.001", false},  // the same file by another path
      {"c:\\out\\data.002", true},
      {"c:\\out\\other.001", true},
      {"c:\\other\\data.001", true},
      {"c:\\missing\\data.001", true},  // no folder: nothing to claim, nothing refused
  };
  for (const auto& c : cases) {
    platform::TargetLock second;
    EXPECT_EQ(second.claim(c.path), c.free) << c.path;
  }
  EXPECT_TRUE(list_dir("c:\\out").empty());
}

TEST_F(TargetLockTest, AClaimEndsWithItsHolderAndMovesWithIt) {
  platform::TargetLock moved;
  {
    platform::TargetLock first;
    ASSERT_TRUE(first.claim("c:\\out\\data.bin"));
    moved = std::move(first);
  }
  platform::TargetLock second;
  EXPECT_FALSE(second.claim("c:\\out\\data.bin"));
  moved = platform::TargetLock();
  EXPECT_TRUE(second.claim("c:\\out\\data.bin"));
}

}  // namespace

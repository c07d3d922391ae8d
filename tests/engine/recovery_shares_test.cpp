// How the recovery slices are shared out among encoder threads, and how
// many threads a machine gets.

#include "engine/split/recovery_shares.h"

#include <gtest/gtest.h>

namespace {

using engine::RecoveryShare;

TEST(RecoveryShares, RunsCoverEverySliceOnceInOrderAndEvenly) {
  const struct {
    std::size_t slices, threads;
    std::vector<std::pair<std::size_t, std::size_t>> runs;  // first, count
  } cases[] = {
      {1, 1, {{0, 1}}},
      {5, 1, {{0, 5}}},
      {19, 8, {{0, 3}, {3, 3}, {6, 3}, {9, 2}, {11, 2}, {13, 2}, {15, 2}, {17, 2}}},
      {8, 8, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}},
      {3, 8, {{0, 1}, {1, 1}, {2, 1}}},  // never an empty run
      {7, 3, {{0, 3}, {3, 2}, {5, 2}}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (const RecoveryShare share : engine::share_recovery_slices(c.slices, c.threads))
      runs.emplace_back(share.first, share.count);
    EXPECT_EQ(runs, c.runs) << c.slices << " slices on " << c.threads << " threads";
  }
}

TEST(RecoveryShares, ThreadsFollowTheProcessors) {
  const struct {
    unsigned processors;
    std::size_t slices;
    std::size_t encoders;
    bool crcs_apart;
    std::size_t md5s;
  } cases[] = {
      // clang-format off
      {1, 19, 1, false, 1},  // one or two: the CRC-32s with the MD5s, one encoder
      {2, 19, 1, false, 1},
      {3, 19, 1, true, 1},
      {4, 19, 1, true, 1},
      {6, 19, 3, true, 1},
      {7, 19, 4, true, 1},
      {8, 19, 5, true, 2},   // two MD5 threads from 8 on
      {15, 19, 8, true, 2},  // no more than 8 encoders
      {15, 2, 2, true, 2},   // nor than there are slices
      {64, 1, 1, true, 2},
      // clang-format on
  };
  for (const auto& c : cases) {
    const engine::RecoveryThreads threads = engine::recovery_threads(c.processors, c.slices);
    EXPECT_EQ(threads.encoders, c.encoders) << c.processors << " processors, " << c.slices;
    EXPECT_EQ(threads.crcs_apart, c.crcs_apart) << c.processors << " processors, " << c.slices;
    EXPECT_EQ(threads.md5s, c.md5s) << c.processors << " processors, " << c.slices;
  }
}

}  // namespace

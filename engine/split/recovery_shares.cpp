/*
 * Works out thread counts by arithmetic alone and cuts the slices into consecutive runs, starting
 * no thread itself.
 */
#include "engine/split/recovery_shares.h"

#include <algorithm>

namespace engine {

namespace {

constexpr std::size_t kThreadsKeptBack = 3;  // the copy, the MD5s, the CRC-32s
constexpr std::size_t kMostEncoderThreads = 8;
constexpr unsigned kProcessorsForTwoMd5s = 8;

}  // namespace

RecoveryThreads recovery_threads(unsigned processors, std::size_t recovery_slices) {
  if (processors <= 2) return {};
  // 3 processors leave none over, so 1 encoder shares with the rest; 12 leave 9, cut to 8 below.
  const std::size_t spare = processors > kThreadsKeptBack ? processors - kThreadsKeptBack : 1;
  return {std::max<std::size_t>(1, std::min({spare, kMostEncoderThreads, recovery_slices})), true,
          processors >= kProcessorsForTwoMd5s ? std::size_t{2} : std::size_t{1}};
}

std::vector<RecoveryShare> share_recovery_slices(std::size_t recovery_slices, std::size_t threads) {
  // With no slices this becomes 0, so the loop and its division by threads are skipped.
  threads = std::min(threads, recovery_slices);
  std::vector<RecoveryShare> shares;
  std::size_t first = 0;
  for (std::size_t t = 0; t < threads; ++t) {
    // The first (slices mod threads) runs take one more.
    const std::size_t count = recovery_slices / threads + (t < recovery_slices % threads ? 1 : 0);
    // 10 slices on 4 threads: counts 3, 3, 2, 2 from 0, 3, 6, 8.
    shares.push_back({first, count});
    first += count;
  }
  return shares;
}

}  // namespace engine

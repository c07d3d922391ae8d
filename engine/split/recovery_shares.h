#pragma once
// How the recovery data's encoder is shared out among threads: each thread
// multiplies every input slice into its own run of recovery slices, so the
// threads never write the same memory and need no lock between them.

#include <cstddef>
#include <vector>

namespace engine {

// A run of recovery slices, by exponent: [first, first + count).
struct RecoveryShare {
  std::size_t first = 0;
  std::size_t count = 0;
};

// The threads of a split's recovery data beside the copy's: the MD5s', the
// CRC-32s' (or with the MD5s) and the encoder's.
struct RecoveryThreads {
  std::size_t encoders = 1;
  bool crcs_apart = false;  // the CRC-32s on a thread of their own
  std::size_t md5s = 1;     // threads taking turns at the split files' MD5s
};

// The threads for RECOVERY_SLICES slices on PROCESSORS processors: on one
// or two, the layout of old (the CRC-32s with the MD5s, one encoder: more
// threads only switch more); beyond, the copy, the MD5s and the CRC-32s
// keep a processor each and the rest encode, never more than 8 (the
// memory's speed bounds them first) nor more than there are slices; on 8
// or more, two threads take turns at the MD5s, a split file each (one
// alone is slower than the copy).
RecoveryThreads recovery_threads(unsigned processors, std::size_t recovery_slices);

// RECOVERY_SLICES split into THREADS runs, in order, whose counts differ by
// at most one; no run is empty.
std::vector<RecoveryShare> share_recovery_slices(std::size_t recovery_slices, std::size_t threads);

}  // namespace engine

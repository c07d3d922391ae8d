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

// How many encoder threads for RECOVERY_SLICES slices on a machine with
// HARDWARE_THREADS (0 when unknown): the copy, the MD5s and the CRC-32s
// keep a thread each, the rest encode, never more than 8 (the memory's
// speed bounds them first) nor more than there are slices; at least one.
std::size_t recovery_encoder_threads(unsigned hardware_threads, std::size_t recovery_slices);

// RECOVERY_SLICES split into THREADS runs, in order, whose counts differ by
// at most one; no run is empty.
std::vector<RecoveryShare> share_recovery_slices(std::size_t recovery_slices, std::size_t threads);

}  // namespace engine

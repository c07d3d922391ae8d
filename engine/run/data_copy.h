#pragma once
// One split file's data on its way, in the split (source to split file) and
// in the join (split file to rebuilt file): the copy steps of copy_steps.h
// with the run's count of bytes and the progress bar kept beside them.

#include "engine/run/copy_steps.h"
#include "engine/run/hash_feed.h"
#include "engine/run/operation.h"

#include <cstdint>
#include <functional>

namespace engine {

struct DataCopy {
  CopyEnds ends;
  std::int64_t length = 0;     // the bytes to copy
  HashFeed* hashes = nullptr;  // checksum file: the bytes pass through its memory
};

// Copies COPY.length bytes in whole blocks and then the rest byte by byte.
// RUN_TOTAL grows by each block once it is written and by the rest at the
// end; after each block and after the rest (even when there is none) the
// progress bar shows the share of the length copied so far, full for a copy
// of nothing (a first split file that holds only its header record).
// AFTER_BLOCKS, when given, runs between the blocks and the rest.
void copy_data(Operation& op, const DataCopy& copy, std::int64_t& run_total,
               const std::function<void()>& after_blocks = {});

}  // namespace engine

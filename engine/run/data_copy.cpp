/*
 * Runs the block copy and then the byte copy for one split file, with one shared counter moving
 * the caller's total and the progress bar together.
 */
#include "engine/run/data_copy.h"

namespace engine {

void copy_data(Operation& op, const DataCopy& copy, std::int64_t& run_total,
               const std::function<void()>& after_blocks) {
  std::int64_t copied = 0;
  const auto count = [&](std::int64_t bytes) {
    run_total += bytes;
    copied += bytes;
    const float fraction =
        copy.length > 0 ? static_cast<float>(copied) / static_cast<float>(copy.length) : 1.0f;
    op.window().show_progress(fraction);
  };
  const auto block = static_cast<std::int64_t>(kBlockSize);
  copy_whole_blocks(
      op, copy.ends, copy.length / block, [&] { count(block); }, copy.hashes);
  if (after_blocks) after_blocks();
  // A length of 12,000 leaves 2,000 here, after two blocks of 5,000.
  const std::int64_t rest = copy.length % block;
  copy_single_bytes(op, copy.ends, rest, copy.hashes);
  count(rest);
}

}  // namespace engine

#include "engine/copy_steps.h"

namespace engine {

void copy_single_bytes(Operation& op, CopyEnds ends, std::int64_t count) {
  auto& channels = op.channels();
  for (std::int64_t done = 0; done < count;) {
    // Bytes that could neither fail nor reach a file move as one.
    if (const std::int64_t moved = channels.pass_bytes_on(ends.from, ends.to, count - done)) {
      done += moved;
      continue;
    }
    op.attempt([&] { channels.take_byte(ends.from); });
    op.attempt([&] { channels.pass_on(ends.to); });
    ++done;
  }
}

}  // namespace engine

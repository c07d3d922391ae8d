#include "engine/copy_steps.h"

namespace engine {

void copy_single_bytes(Operation& op, CopyEnds ends, std::int64_t count) {
  auto& channels = op.channels();
  for (std::int64_t i = 0; i < count; ++i) {
    op.attempt([&] { channels.take_byte(ends.from); });
    op.attempt([&] { channels.pass_on(ends.to); });
  }
}

}  // namespace engine

#include "engine/run/copy_steps.h"

#include "platform/faults.h"

namespace engine {

namespace {

constexpr auto kData = HashFeed::Stream::kSplitFileAndWhole;

// Single bytes through the feed's memory. Where no fault is armed they move
// as one read and one write, as the copy path's batches do; otherwise each
// byte is its own read and write, so an armed fault meets the byte it names.
void copy_bytes_through_memory(Operation& op, CopyEnds ends, std::int64_t count, HashFeed& hashes) {
  auto& channels = op.channels();
  if (!platform::faults_armed() && count > 0 &&
      static_cast<std::size_t>(count) <= HashFeed::kChunkSize) {
    const auto place = hashes.next(static_cast<std::size_t>(count), kData);
    op.attempt([&] { channels.read(ends.from, place); });
    op.attempt([&] { channels.write(ends.to, place); });
    return;
  }
  for (std::int64_t done = 0; done < count; ++done) {
    std::byte& place = hashes.next(1, kData)[0];
    place = std::byte{0};  // what a failed read leaves
    op.attempt([&] { place = channels.read_byte(ends.from); });
    op.attempt([&] { channels.write_byte(ends.to, place); });
  }
}

}  // namespace

void copy_block_through_memory(Operation& op, CopyEnds ends, HashFeed& hashes) {
  auto& channels = op.channels();
  const auto place = hashes.next(kBlockSize, kData);
  op.attempt([&] { channels.read(ends.from, place); });
  op.attempt([&] { channels.write(ends.to, place); });
}

void copy_single_bytes(Operation& op, CopyEnds ends, std::int64_t count, HashFeed* hashes) {
  if (hashes) {
    copy_bytes_through_memory(op, ends, count, *hashes);
    return;
  }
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

#pragma once
// How the split and the join move the data of a split file: whole 5000-byte
// blocks, then the rest one byte at a time. Every block and every byte is one
// read of channel FROM and one write of channel TO, each through the
// operation's error handler, so a bad-disk error leaves zeros (failed read)
// or a gap (failed write) at its own place and the copy goes on. The bytes
// themselves go by the channels' copy path (straight into the destination's
// buffer, or file to file where that pays), never through the block buffer.
// With checksums the bytes pass through memory instead (see HashFeed): read
// into it, written from it and hashed there.

#include "engine/run/hash_feed.h"
#include "engine/run/operation.h"

#include <cstdint>

namespace engine {

struct CopyEnds {
  int from;
  int to;
};

// One block read into memory the feed hands out and written from there.
void copy_block_through_memory(Operation& op, CopyEnds ends, HashFeed& hashes);

// Copies BLOCKS whole blocks: the event loop gets a turn before every
// even-numbered block (numbers count from 1), and AFTER_BLOCK runs after each
// block, where the caller counts it and paints the progress bar. With
// HASHES, each block passes through the feed's memory. A stop the user
// asked for during the turn ends the run there.
template <class AfterBlock>
void copy_whole_blocks(Operation& op, CopyEnds ends, std::int64_t blocks, AfterBlock&& after_block,
                       HashFeed* hashes = nullptr) {
  auto& channels = op.channels();
  for (std::int64_t number = 1; number <= blocks; ++number) {
    if (number % 2 == 0) {
      op.dialogs().yield_to_events();
      if (op.dialogs().stop_requested()) op.stop_at_user_request();
    }
    if (hashes) {
      copy_block_through_memory(op, ends, *hashes);
    } else {
      op.attempt([&] { channels.take(ends.from, kBlockSize); });
      op.attempt([&] { channels.pass_on(ends.to); });
    }
    after_block();
  }
}

// Copies COUNT single bytes, each one read and one write (through the feed's
// memory with HASHES).
void copy_single_bytes(Operation& op, CopyEnds ends, std::int64_t count,
                       HashFeed* hashes = nullptr);

}  // namespace engine

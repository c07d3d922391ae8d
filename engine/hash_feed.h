#pragma once
// Hashes the bytes of a split or a join beside the copy, on a thread of its
// own. The copy reads each block straight into memory the feed hands out and
// writes it to its file from there; the thread hashes those bytes afterwards,
// so no byte is read twice or copied for the hash. Two hashes run at once:
// one for the current split file (header record included) and one for the
// whole file (its data only).

#include "engine/sha256.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace engine {

class HashFeed {
 public:
  enum class Stream {
    kSplitFileOnly,      // the header record
    kSplitFileAndWhole,  // data
  };

  // Chunks the copy fills while the thread hashes others; memory stays at
  // kChunkCount * kChunkSize whatever the file's size.
  static constexpr std::size_t kChunkSize = std::size_t{256} << 10;
  static constexpr std::size_t kChunkCount = 4;

  // Also handed each run of bytes on the thread, after it is hashed, and
  // told where a split file ends (the recovery data's encoder).
  using Listener = std::function<void(std::span<const std::byte> bytes, bool ends_split_file)>;

  explicit HashFeed(Listener listener = {});
  ~HashFeed();
  HashFeed(const HashFeed&) = delete;
  HashFeed& operator=(const HashFeed&) = delete;

  // Memory for the next COUNT bytes of STREAM (COUNT at most kChunkSize).
  // The caller fills it before its next call; those bytes are hashed then.
  std::span<std::byte> next(std::size_t count, Stream stream);
  // Copies BYTES into the feed (for bytes that are not read into it).
  void add(std::span<const std::byte> bytes, Stream stream);

  // The digest of the current split file, once every byte of it is hashed;
  // the next byte starts the next split file.
  Sha256Digest end_split_file();
  // The digest of the whole file's data so far; the next byte starts afresh.
  Sha256Digest end_whole();

 private:
  struct Chunk {
    std::unique_ptr<std::byte[]> bytes;
    std::size_t length = 0;
    Stream stream = Stream::kSplitFileAndWhole;
    bool ends_split_file = false;
    bool ends_whole = false;
  };

  void submit_current();
  void take_free_chunk();
  Sha256Digest wait_for(std::deque<Sha256Digest>& results);
  void hash_chunks();

  std::vector<Chunk> chunks_;
  int current_ = -1;  // the chunk being filled, -1 for none

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable work_done_;
  std::deque<int> queued_;
  std::deque<int> free_;
  std::deque<Sha256Digest> split_file_digests_;
  std::deque<Sha256Digest> whole_digests_;
  bool stopping_ = false;

  // Used by the thread only.
  Sha256 split_file_hash_;
  Sha256 whole_hash_;
  Listener listener_;
  std::thread thread_;
};

}  // namespace engine

#pragma once
// Hashes the bytes of a split or a join beside the copy, on threads of its
// own. The copy reads each block straight into memory the feed hands out
// and writes it to its file from there; the threads hash those bytes
// afterwards, so no byte is read twice or copied for the hash. Two hashes run
// at once, each on its thread and both fed the same chunks: one for the
// current split file (header record included) and one for the whole file
// (its data only). Each listener has a thread of its own, fed the same
// chunks. A chunk is free again once every thread is done with it.

#include "formats/sha256.h"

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

  // Chunks the copy fills while the threads hash others; memory stays at
  // kChunkCount * kChunkSize (2 MiB) whatever the file's size, and the copy
  // waits for a hash only when every chunk is full or, at the end of a split
  // file, for that split file's digest.
  static constexpr std::size_t kChunkSize = std::size_t{256} << 10;
  static constexpr std::size_t kChunkCount = 8;

  // Handed each run of bytes (header records too), and told where a split
  // file ends.
  using Callback = std::function<void(std::span<const std::byte> bytes, bool ends_split_file)>;
  // One thread for each callback, each handed every run in order, so that
  // pieces of work share the bytes as the hashes do (the recovery data's
  // checksums and the shares of its encoder).
  using Listener = std::vector<Callback>;

  // Without HASH the bytes only reach the listener, and every digest is
  // all zeros, given at once (a split with recovery data but no checksum
  // file).
  // CHUNK_COUNT: more chunks let listeners that take turns (one split file
  // each) work side by side.
  explicit HashFeed(Listener listener = {}, bool hash = true,
                    std::size_t chunk_count = kChunkCount);
  ~HashFeed();
  HashFeed(const HashFeed&) = delete;
  HashFeed& operator=(const HashFeed&) = delete;

  // Memory for the next COUNT bytes of STREAM (COUNT at most kChunkSize).
  // The caller fills it before its next call; those bytes are hashed then.
  std::span<std::byte> next(std::size_t count, Stream stream);
  // Copies BYTES into the feed (for bytes that are not read into it).
  void add(std::span<const std::byte> bytes, Stream stream);

  // Ends the current split file without waiting for its digest: the copy
  // goes on with the next split file while the thread finishes this one.
  // The next byte starts the next split file.
  void close_split_file();
  // The digest of the oldest split file closed and not yet taken; with WAIT
  // it waits for it, without it answers nothing while it is not ready.
  std::optional<formats::Sha256Digest> take_split_file_digest(bool wait);
  // Closes the current split file and waits for its digest (when every
  // earlier digest was taken).
  formats::Sha256Digest end_split_file();
  // The digest of the whole file's data so far, once every thread is done
  // with every byte; the next byte starts afresh.
  formats::Sha256Digest end_whole();

 private:
  struct Chunk {
    std::unique_ptr<std::byte[]> bytes;
    std::size_t length = 0;
    Stream stream = Stream::kSplitFileAndWhole;
    bool ends_split_file = false;
    bool ends_whole = false;
    std::size_t hashes_to_go = 0;  // the threads that are still to take it
  };

  // The threads: each takes every chunk in the order they were filled. The
  // two hashes' come first (when hashing), then one per listener.
  enum Worker : std::size_t { kSplitFileWorker, kWholeWorker, kHashWorkers };

  // The threads of the two hashes: kHashWorkers when hashing, else none.
  std::size_t hash_workers() const { return hash_ ? std::size_t{kHashWorkers} : 0; }
  void submit_current();
  void take_free_chunk();
  formats::Sha256Digest wait_for(std::deque<formats::Sha256Digest>& results);
  void hash_chunks(std::size_t worker);
  // Hashes CHUNK into the worker's hash, or hands it to the worker's
  // listener; the digest when the chunk ends one.
  std::optional<formats::Sha256Digest> hash_chunk(std::size_t worker, const Chunk& chunk);

  std::vector<Chunk> chunks_;
  int current_ = -1;  // the chunk being filled, -1 for none

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable work_done_;
  std::vector<std::deque<int>> queued_;  // one per thread
  std::deque<int> free_;
  std::deque<formats::Sha256Digest> split_file_digests_;
  std::deque<formats::Sha256Digest> whole_digests_;
  bool stopping_ = false;

  // Each used by its own thread only.
  formats::Sha256 split_file_hash_;
  formats::Sha256 whole_hash_;
  Listener listener_;
  bool hash_ = true;
  std::vector<std::thread> threads_;
};

}  // namespace engine

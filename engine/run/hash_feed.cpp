/*
 * Collects bytes into chunks and passes each chunk to several threads, which hash it or hand it to
 * a callback while the caller carries on. The caller fills one current chunk without the lock;
 * submitting it puts its index on every thread's queue, and the last thread done with it returns
 * it to the free list. The mutex guards queues, free list, digests and stop flag. The current
 * chunk is unguarded, so filling, closing and ending belong to one calling thread.
 */
#include "engine/run/hash_feed.h"

#include <algorithm>
#include <cstring>

namespace engine {

// The queue count is taken before the listener is moved from, because queued_ is declared before
// listener_. With hashing and three callbacks there are 2 + 3 = 5 queues, all in place before the
// first thread starts.
HashFeed::HashFeed(Listener listener, bool hash, std::size_t chunk_count)
    : chunks_(chunk_count),
      queued_((hash ? std::size_t{kHashWorkers} : 0) + listener.size()),
      listener_(std::move(listener)),
      hash_(hash) {
  for (std::size_t i = 0; i < chunks_.size(); ++i) {
    chunks_[i].bytes = std::make_unique<std::byte[]>(kChunkSize);
    free_.push_back(static_cast<int>(i));
  }
  for (std::size_t worker = 0; worker < queued_.size(); ++worker)
    threads_.emplace_back([this, worker] { hash_chunks(worker); });
}

// Threads empty their queues before they leave, so submitted chunks are still hashed; a chunk that
// was only being filled is dropped.
HashFeed::~HashFeed() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

std::span<std::byte> HashFeed::next(std::size_t count, Stream stream) {
  if (current_ >= 0) {
    const Chunk& chunk = chunks_[current_];
    // A run never straddles two chunks. With 5000-byte blocks, 52 fill 260000 of 262144 bytes, and
    // the 53rd submits the chunk and starts another.
    if (chunk.stream != stream || chunk.length + count > kChunkSize) submit_current();
  }
  if (current_ < 0) {
    take_free_chunk();
    chunks_[current_].stream = stream;
  }
  Chunk& chunk = chunks_[current_];
  const std::span<std::byte> place(chunk.bytes.get() + chunk.length, count);
  chunk.length += count;
  return place;
}

void HashFeed::add(std::span<const std::byte> bytes, Stream stream) {
  while (!bytes.empty()) {
    const std::size_t part = std::min(bytes.size(), kChunkSize);
    const auto place = next(part, stream);
    std::memcpy(place.data(), bytes.data(), part);
    bytes = bytes.subspan(part);
  }
}

void HashFeed::close_split_file() {
  // With nothing pending, an empty chunk carries the end mark, so a split file still gets its
  // digest.
  if (current_ < 0) take_free_chunk();
  chunks_[current_].ends_split_file = true;
  submit_current();
  if (!hash_) {
    // No thread will deliver a digest here; without this zero one, a waiting take would never
    // return.
    std::lock_guard lock(mutex_);
    split_file_digests_.emplace_back();
  }
}

std::optional<formats::Sha256Digest> HashFeed::take_split_file_digest(bool wait) {
  if (wait) return wait_for(split_file_digests_);
  std::lock_guard lock(mutex_);
  if (split_file_digests_.empty()) return std::nullopt;
  const formats::Sha256Digest digest = split_file_digests_.front();
  split_file_digests_.pop_front();
  return digest;
}

formats::Sha256Digest HashFeed::end_split_file() {
  close_split_file();
  return *take_split_file_digest(true);
}

formats::Sha256Digest HashFeed::end_whole() {
  if (current_ < 0) take_free_chunk();
  chunks_[current_].ends_whole = true;
  submit_current();
  const formats::Sha256Digest digest = hash_ ? wait_for(whole_digests_) : formats::Sha256Digest{};
  std::unique_lock lock(mutex_);
  // The digest alone does not show that the listeners have finished; a full free list does.
  work_done_.wait(lock, [this] { return free_.size() == chunks_.size(); });
  return digest;
}

void HashFeed::submit_current() {
  {
    std::lock_guard lock(mutex_);
    chunks_[current_].hashes_to_go = queued_.size();
    for (std::deque<int>& queue : queued_) queue.push_back(current_);
    if (queued_.empty()) free_.push_back(current_);  // nothing to hash, nobody listening
  }
  current_ = -1;
  work_ready_.notify_all();
}

void HashFeed::take_free_chunk() {
  std::unique_lock lock(mutex_);
  work_done_.wait(lock, [this] { return !free_.empty(); });
  current_ = free_.front();
  free_.pop_front();
  Chunk& chunk = chunks_[current_];
  chunk.length = 0;
  chunk.ends_split_file = false;
  chunk.ends_whole = false;
}

formats::Sha256Digest HashFeed::wait_for(std::deque<formats::Sha256Digest>& results) {
  std::unique_lock lock(mutex_);
  work_done_.wait(lock, [&] { return !results.empty(); });
  const formats::Sha256Digest digest = results.front();
  results.pop_front();
  return digest;
}

void HashFeed::hash_chunks(std::size_t worker) {
  std::deque<int>& queue = queued_[worker];
  for (;;) {
    int index = -1;
    {
      std::unique_lock lock(mutex_);
      work_ready_.wait(lock, [&] { return stopping_ || !queue.empty(); });
      if (queue.empty()) return;  // stopping, and nothing left to hash
      index = queue.front();
      queue.pop_front();
    }
    // Hashed outside the lock, so threads work side by side; the chunk cannot be refilled until
    // hashes_to_go reaches 0.
    const std::optional<formats::Sha256Digest> digest = hash_chunk(worker, chunks_[index]);
    {
      std::lock_guard lock(mutex_);
      if (digest)
        (worker == kSplitFileWorker ? split_file_digests_ : whole_digests_).push_back(*digest);
      if (--chunks_[index].hashes_to_go == 0) free_.push_back(index);
    }
    work_done_.notify_all();
  }
}

std::optional<formats::Sha256Digest> HashFeed::hash_chunk(std::size_t worker, const Chunk& chunk) {
  const std::span<const std::byte> bytes(chunk.bytes.get(), chunk.length);
  // Tested first, since without hashing worker 0 is the first listener, not the split file's hash.
  if (worker >= hash_workers()) {
    const Callback& callback = listener_[worker - hash_workers()];
    if (callback) callback(bytes, chunk.ends_split_file);
  } else if (worker == kSplitFileWorker) {
    split_file_hash_.add(bytes);
    if (chunk.ends_split_file) return split_file_hash_.finish();
  } else {
    if (chunk.stream == Stream::kSplitFileAndWhole) whole_hash_.add(bytes);
    if (chunk.ends_whole) return whole_hash_.finish();
  }
  return std::nullopt;
}

}  // namespace engine

// The feed's two threads share its chunks: a chunk goes back to the copy
// only once both have hashed it. Many split files, each ending at or beside
// a chunk's edge, run every chunk through the copy several times over while
// the whole file's thread may lag behind the split file's.

#include "engine/hash_feed.h"

#include "formats/sha256.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <span>
#include <string>

namespace {

using engine::HashFeed;

formats::Sha256Digest digest_of(std::string_view bytes) {
  formats::Sha256 hash;
  hash.add(std::as_bytes(std::span(bytes)));
  return hash.finish();
}

// Split file sizes, as offsets from whole chunks: each ends on an edge, one
// byte short of it or one byte past it.
struct Cut {
  std::size_t chunks;
  int offset;
};

TEST(HashFeed, ChunksComeBackOnlyWhenBothDigestsHaveThem) {
  constexpr Cut kCuts[] = {{1, 0}, {2, -1}, {1, 1}, {3, 0}, {0, 1}, {2, 1}, {1, -1}, {4, 0}};
  HashFeed feed;
  std::string whole;
  unsigned seed = 5;
  // Three rounds: about four times as many chunks as the feed holds.
  for (int round = 0; round < 3; ++round) {
    for (const Cut cut : kCuts) {
      const auto size = static_cast<std::size_t>(
          static_cast<long long>(cut.chunks * HashFeed::kChunkSize) + cut.offset);
      const std::string header = "d.bin  " + std::to_string(size) + "/";
      std::string data(size, '\0');
      for (char& c : data) c = static_cast<char>((seed = seed * 69069u + 1u) >> 24);
      feed.add(std::as_bytes(std::span(header)), HashFeed::Stream::kSplitFileOnly);
      for (std::size_t at = 0; at < size;) {
        const std::size_t part = std::min<std::size_t>(size - at, 5000);
        const auto place = feed.next(part, HashFeed::Stream::kSplitFileAndWhole);
        std::memcpy(place.data(), data.data() + at, part);
        at += part;
      }
      ASSERT_EQ(feed.end_split_file(), digest_of(header + data)) << round << " " << size;
      whole += data;
    }
    EXPECT_EQ(feed.end_whole(), digest_of(whole)) << round;
    whole.clear();
  }
}

// The feed's digests are those of the bytes as handed to it, however they
// are cut: blocks, single bytes, header bytes, chunks filled to the edge.
TEST(HashFeed, DigestsOfSplitFilesAndWhole) {
  const std::size_t sizes[] = {0,
                               1,
                               5000,
                               engine::HashFeed::kChunkSize - 1,
                               engine::HashFeed::kChunkSize,
                               3 * engine::HashFeed::kChunkSize + 7};
  engine::HashFeed feed;
  std::string whole;
  unsigned seed = 1;
  for (const std::size_t size : sizes) {
    const std::string header = "name  " + std::to_string(size) + "/";
    std::string data(size, '\0');
    for (char& c : data) c = static_cast<char>(seed = seed * 69069u + 1u);
    feed.add(std::as_bytes(std::span(header)), engine::HashFeed::Stream::kSplitFileOnly);
    // Blocks of up to 5000 bytes read straight into the feed's memory.
    for (std::size_t at = 0; at < size;) {
      const std::size_t part = std::min<std::size_t>(size - at, at % 3 == 0 ? 5000 : 1);
      const auto place = feed.next(part, engine::HashFeed::Stream::kSplitFileAndWhole);
      std::memcpy(place.data(), data.data() + at, part);
      at += part;
    }
    EXPECT_EQ(feed.end_split_file(), digest_of(header + data)) << size;
    whole += data;
  }
  EXPECT_EQ(feed.end_whole(), digest_of(whole));
  EXPECT_EQ(feed.end_split_file(), digest_of(""));
}

}  // namespace

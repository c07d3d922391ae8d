// The feed's two threads share its chunks: a chunk goes back to the copy
// only once both have hashed it. Many split files, each ending at or beside
// a chunk's edge, run every chunk through the copy several times over while
// the whole file's thread may lag behind the split file's.

#include "engine/run/hash_feed.h"

#include "formats/checksums.h"
#include "formats/sha256.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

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

// Feeds one split file of CUT's size, header record first: its bytes.
std::string feed_split_file(HashFeed& feed, Cut cut, unsigned& seed) {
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
  return header + data;
}

// The copy goes on without waiting for a split file's digest: every digest
// is taken later, in the order the split files were closed, and the whole
// file's digest still covers only the data.
TEST(HashFeed, DigestsTakenLaterComeInTheirSplitFilesOrder) {
  constexpr Cut kCuts[] = {{0, 1}, {1, 0}, {2, -1}, {1, 1}, {0, 7}, {3, 0}, {1, -1}};
  HashFeed feed;
  unsigned seed = 11;
  std::vector<formats::Sha256Digest> expected;
  std::string whole;
  for (const Cut cut : kCuts) {
    const std::string bytes = feed_split_file(feed, cut, seed);
    whole += bytes.substr(bytes.find('/') + 1);
    expected.push_back(digest_of(bytes));
    feed.close_split_file();
  }
  EXPECT_EQ(feed.end_whole(), digest_of(whole));
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(feed.take_split_file_digest(true), expected[i]) << i;
  EXPECT_EQ(feed.take_split_file_digest(false), std::nullopt);
}

TEST(HashFeed, ChunksComeBackOnlyWhenBothDigestsHaveThem) {
  constexpr Cut kCuts[] = {{1, 0}, {2, -1}, {1, 1}, {3, 0}, {0, 1}, {2, 1}, {1, -1}, {4, 0}};
  HashFeed feed;
  std::string whole;
  unsigned seed = 5;
  // Three rounds: about four times as many chunks as the feed holds.
  for (int round = 0; round < 3; ++round) {
    for (const Cut cut : kCuts) {
      const std::string bytes = feed_split_file(feed, cut, seed);
      ASSERT_EQ(feed.end_split_file(), digest_of(bytes)) << round << " " << bytes.size();
      whole += bytes.substr(bytes.find('/') + 1);
    }
    EXPECT_EQ(feed.end_whole(), digest_of(whole)) << round;
    whole.clear();
  }
}

// What one of the listener's callbacks saw: every byte and where each split
// file ended.
struct Seen {
  std::string bytes;
  std::vector<std::size_t> ends;
  HashFeed::Callback callback() {
    return [this](std::span<const std::byte> run, bool ends_split_file) {
      bytes.append(reinterpret_cast<const char*>(run.data()), run.size());
      if (ends_split_file) ends.push_back(bytes.size());
    };
  }
};

// A feed that only hands its bytes on (recovery data without a checksum
// file): each thread's callback sees every byte, header records included,
// in order, with each split file's end, and nothing is hashed.
TEST(HashFeed, WithoutHashingTheListenerStillSeesEveryByte) {
  Seen first, second;
  std::string sent;
  {
    HashFeed feed({first.callback(), second.callback()}, false);
    for (const std::size_t size : {HashFeed::kChunkSize + 7, std::size_t{3000}}) {
      const std::string header = "h/";
      feed.add(std::as_bytes(std::span(header)), HashFeed::Stream::kSplitFileOnly);
      std::string data(size, 'x');
      for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i * 31 % 251);
      for (std::size_t at = 0; at < size;) {
        const std::size_t part = std::min<std::size_t>(size - at, 5000);
        const auto place = feed.next(part, HashFeed::Stream::kSplitFileAndWhole);
        std::memcpy(place.data(), data.data() + at, part);
        at += part;
      }
      EXPECT_EQ(feed.end_split_file(), formats::Sha256Digest{});
      sent += header + data;
    }
    EXPECT_EQ(feed.end_whole(), formats::Sha256Digest{});
  }  // both threads are done
  for (const Seen* seen : {&first, &second}) {
    EXPECT_EQ(seen->bytes, sent);
    EXPECT_EQ(seen->ends, (std::vector<std::size_t>{HashFeed::kChunkSize + 9, sent.size()}));
  }
}

}  // namespace

namespace {

// Once the whole file's digest is taken, every listener's thread is done
// with every byte (the recovery data is written right after it, from what
// those threads built), hashing or not. The listeners do more work per byte
// than the hashes, so they lag behind them.
TEST(HashFeed, EveryListenerIsDoneWhenTheWholeDigestIsTaken) {
  for (const bool hash : {true, false}) {
    std::vector<Seen> seen(4);
    std::vector<formats::Md5Digest> last_md5(seen.size());
    HashFeed::Listener listener;
    for (std::size_t i = 0; i < seen.size(); ++i) {
      listener.push_back([&, i, record = seen[i].callback()](std::span<const std::byte> run,
                                                             bool ends_split_file) {
        for (int round = 0; round < 4; ++round) last_md5[i] = formats::md5_of(run);
        record(run, ends_split_file);
      });
    }
    HashFeed feed(std::move(listener), hash);
    std::string sent;
    for (std::size_t file = 0; file < 3; ++file) {
      std::string data(3 * HashFeed::kChunkSize + file, 'x');
      for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 % 253);
      feed.add(std::as_bytes(std::span(data)), HashFeed::Stream::kSplitFileAndWhole);
      feed.close_split_file();
      sent += data;
    }
    EXPECT_EQ(feed.end_whole(), hash ? digest_of(sent) : formats::Sha256Digest{});
    for (const Seen& one : seen) {  // the feed and its threads still there
      EXPECT_EQ(one.bytes.size(), sent.size()) << hash;
      EXPECT_EQ(one.ends.size(), 3u) << hash;
    }
  }
}

}  // namespace

#pragma once
// The checksum file of a split (on when "Checksum File" bears its check
// mark): each split file's digest taken from its bytes as the copy moves them,
// the whole file's from its data, written as <base>.sha256 beside the split
// files at the end. On a floppy set that is the last disk, the one in the
// drive when every digest is known.

#include "engine/run/hash_feed.h"
#include "engine/run/operation.h"
#include "formats/checksum_file.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class SplitChecksums {
 public:
  SplitChecksums() = default;
  // The feed also hands its bytes to LISTENER (the recovery data), through
  // CHUNK_COUNT chunks.
  SplitChecksums(HashFeed::Listener listener, std::size_t chunk_count)
      : feed_(std::move(listener), true, chunk_count) {}
  HashFeed& feed() { return feed_; }
  void add_header(std::string_view record);
  // After split file SPLIT_PATH is written. Its digest is taken, and logged,
  // once its thread has it: the copy does not wait for it.
  void end_split_file(Operation& op, const std::string& split_path);
  // Writes DESTINATION\BASE.sha256: a line per split file, then one for the
  // whole file under ORIGINAL_NAME. A failure goes to the error handler and
  // leaves no checksum file.
  void write(Operation& op, const std::string& destination, const std::string& base,
             const std::string& original_name);

 private:
  // Takes the digests ready (with WAIT, every one still to come) in order.
  void take_digests(Operation& op, bool wait);

  HashFeed feed_;
  std::vector<std::string> names_;            // of the split files ended, in order
  std::vector<formats::ChecksumLine> lines_;  // those whose digest is known
};

// The name a join gives the rebuilt file of a set made from SOURCE_NAME: the
// name its header record stores, or SOURCE_NAME in a raw set.
std::string rebuilt_name_of_set(const std::string& source_name, std::int64_t source_size, bool raw);

// A split that replaces an old set without writing a checksum file removes
// the old set's one, which no longer matches.
void remove_old_checksum_file(Operation& op, const std::string& destination,
                              const std::string& base);

}  // namespace engine

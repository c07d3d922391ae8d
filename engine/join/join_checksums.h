#pragma once
// The join's checks against the set's checksum file. When <base>.sha256 lies
// beside the first split file (whatever the settings say), every split file
// is hashed as the copy reads it and checked once it is read, and the rebuilt
// file at the end. A floppy set keeps its checksum file on the last disk: from
// a floppy root every split file is hashed, and the checks run at the end,
// when the last disk is in the drive. Without a checksum file a join runs as
// it always has.

#include "engine/run/hash_feed.h"
#include "engine/run/operation.h"
#include "formats/checksum_file.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// A file that failed its check, and the box that says so.
struct ChecksumMismatch {
  std::string path;
  std::string text;
};

class JoinChecksums {
 public:
  // Looks for FOLDER\BASE.sha256 beside the first split file.
  void start(Operation& op, const std::string& folder, const std::string& base,
             bool source_is_floppy);
  // The feed the copy reads through; nullptr when nothing is hashed.
  HashFeed* feed() { return feed_.get(); }
  // True while checks are made as the join goes (the file was found at the start).
  bool checking() const { return list_.has_value(); }
  void add_header(std::string_view record_bytes);
  // After split file SPLIT_PATH is read. Its digest is checked, when the list
  // is at hand, once its thread has it: the copy does not wait for it, so a
  // mismatch may be told a split file or two later, and at the latest by
  // end_rebuilt_file. A split file the list does not name fails too.
  std::optional<ChecksumMismatch> end_split_file(Operation& op, const std::string& split_path);
  // At the end: on a floppy set the checksum file on the last disk checks
  // every split file read; then the rebuilt file REBUILT_PATH, when the list
  // names it.
  std::optional<ChecksumMismatch> end_rebuilt_file(Operation& op, const std::string& rebuilt_path);

 private:
  std::optional<ChecksumMismatch> check(Operation& op, const std::string& path,
                                        const formats::Sha256Digest& digest, bool must_be_listed);
  // Takes the digests ready (with WAIT, every one still to come), in order,
  // and checks each while the list is at hand: the first mismatch.
  std::optional<ChecksumMismatch> take_digests(Operation& op, bool wait);

  std::string folder_;
  std::string base_;
  std::string list_path_;
  std::optional<formats::ChecksumList> list_;
  bool waiting_for_last_disk_ = false;
  std::unique_ptr<HashFeed> feed_;
  std::vector<std::string> ended_;                                   // split files read, in order
  std::vector<std::pair<std::string, formats::Sha256Digest>> read_;  // those whose digest is known
};

}  // namespace engine

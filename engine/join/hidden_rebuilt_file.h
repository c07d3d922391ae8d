#pragma once
// The rebuilt file while a join writes it: a hidden file beside the final
// name (hidden_path_beside), open on channel 1 and written through that
// descriptor only, renamed over the final name once whole. Until then the
// final name keeps what it held, and a join that ends another way leaves no
// partial file under it.

#include "engine/run/operation.h"
#include "platform/new_file.h"

#include <cstdint>
#include <string>

namespace engine {

class HiddenRebuiltFile {
 public:
  explicit HiddenRebuiltFile(Operation& operation) : op_(operation) {}

  // Creates the hidden file for FINAL_PATH under a name nobody holds, open
  // on channel 1, to take FINAL_MODE (that of the file it is to replace)
  // when closed.
  void create(const std::string& final_path, const platform::FileMode& final_mode);
  // Goes on with PATH, the hidden file a kept join left, reopened on channel
  // 1 by the caller; its entry is on the disk already.
  void take_over(const std::string& path);

  // The hidden file's DOS path; "" until made.
  const std::string& path() const { return path_; }
  bool made() const { return !path_.empty(); }
  // Renamed over the final name.
  bool committed() const { return committed_; }

  // Before a split file whose data it holds goes: the data written, and the
  // hidden file's entry in FOLDER (once), are on the disk.
  void flush_before_delete(const std::string& folder);

  // The join is whole: the hidden file, closed, takes FINAL_PATH in FOLDER.
  // When DURABLE it is on the disk before the rename and the rename before
  // anything else; when it REPLACES a file and that flush failed with a
  // bad-disk error, the older file stays and the final reset runs.
  void commit(const std::string& final_path, const std::string& folder, bool durable,
              bool replaces);

  // On a way out before the commit, each passing over its own failure (it
  // would leave no less than the join already did): channel 1 closed; the
  // hidden file removed; the hidden file cut to LENGTH bytes.
  void close_quietly();
  void remove_quietly();
  void cut_quietly(std::int64_t length);

 private:
  Operation& op_;
  std::string path_;
  bool committed_ = false;
  bool folder_flushed_ = false;  // the hidden file's entry is on the disk
};

}  // namespace engine

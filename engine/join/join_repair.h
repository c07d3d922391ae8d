#pragma once
// The join's repair from the set's recovery data. When <base>.par2 lies in
// the split files' folder, every split file is checked against it before
// anything is written (one read of each split file, and each recovery file
// read whole); a split file that is missing, short or damaged is rebuilt in
// memory and read from there in its turn, and the files on the disk are left
// as they are. A set that cannot be repaired ends the join there, with
// nothing written. Without <base>.par2 the join costs one look at that name
// more than before.
//
// Memory, while a repair is needed: each rebuilt split file whole, until the
// join ends, besides what the rebuild itself holds (engine/set_repair.h):
// at most kRepairMemoryLimit, or the join is refused before it writes.

#include "engine/run/operation.h"
#include "engine/set/set_check.h"
#include "platform/memory_file.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

class JoinRepair {
 public:
  // Checks the set with stem BASE in FOLDER against its recovery data and
  // rebuilds what is missing or damaged. Ends the operation with a box when
  // the set cannot be repaired.
  void start(Operation& op, const std::string& folder, const std::string& base);

  // Split file NUMBER rebuilt in memory; nullptr when it is read from the disk.
  const platform::MemoryFile* rebuilt(int number) const;
  bool repaired_any() const { return !rebuilt_.empty(); }

  // ON_DISK with every rebuilt split file standing as a regular file of its
  // rebuilt length (less FIRST_HEADER_LENGTH for the first one).
  SplitFileLookup with_rebuilt(SplitFileLookup on_disk, std::int64_t first_header_length) const;

  // The box at the end of a join that repaired: the split files rebuilt,
  // and (unless DELETED) that the files on the disk were left as they were.
  std::string repaired_text(bool deleted) const;

 private:
  std::map<int, platform::MemoryFile> rebuilt_;  // by number
  std::map<int, std::string> names_;             // of the same, by number
};

// "The split files cannot be repaired: ..." for REASON.
std::string cannot_repair_text(const std::string& reason);
// The reason a repair that would hold NEED bytes is refused.
std::string repair_memory_text(double need);
// The box at the end of a join that repaired: NAMES rebuilt, and (unless
// DELETED) that the files on the disk were left as they were.
std::string repaired_files_text(const std::string& names, bool deleted);

}  // namespace engine

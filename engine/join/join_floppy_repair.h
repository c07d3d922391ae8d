#pragma once
// The repair of a set joined from a floppy drive. The recovery files lie on
// the last disk, and only one disk is at hand at a time: when a split file
// cannot be used, the user is asked for the last disk, whose recovery data
// is read into memory; each later disk is then read whole into memory and
// checked against it, the split files already joined are read back from the
// file being built, and the lost ones are rebuilt. The join then goes on
// from memory, asking for no more disks. Nothing on the disks is written.
//
// The recovery data must give each split file one slice of its own, as a
// split writes it. Memory: the recovery slices, and each split file from
// the lost one to the last, held until the join ends; at most
// kRepairMemoryLimit, or the repair is refused before any later disk is read.

#include "engine/run/operation.h"
#include "platform/memory_file.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

struct FloppyRepairRequest {
  std::string folder;  // the floppy root
  std::string base;
  int lost = 0;  // the split file that could not be used
  // The file being built, which holds the data of split files 1 to LOST - 1
  // (its buffered writes pushed out), and split file 1's header record.
  std::string joined_path;
  std::string first_header;
};

// "If the set has recovery data, insert ..." for the disk prompt.
std::string last_disk_text(const std::string& folder, const std::string& base,
                           const std::string& lost_name);

class FloppyRepair {
 public:
  // Asks for the last disk and repairs. Returns false when the user
  // cancelled that question (the join ends as it did without it); ends the
  // operation with a box when the set cannot be repaired or a disk prompt
  // is cancelled.
  bool run(Operation& op, const FloppyRepairRequest& request);

  // Split file NUMBER held in memory; nullptr when it is read from a disk.
  const platform::MemoryFile* file(int number) const;
  // The split files rebuilt, by name in order of number ("" when none).
  std::string rebuilt_names() const;

 private:
  std::map<int, platform::MemoryFile> files_;  // by number
  std::map<int, std::string> rebuilt_;         // names of the rebuilt, by number
};

}  // namespace engine

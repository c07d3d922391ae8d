#pragma once
// The free-space check before each split file and the room dialogue: erase
// the floppy, try another disk, or end.

#include "engine/operation.h"

#include <string>
#include <vector>

namespace engine {

struct RoomRequest {
  // The room the split file needs: the whole split size (the last split file
  // too), and for the first split file of a normal set its header record.
  double needed = 0;
  std::string source_path;           // the file being split
  std::vector<std::string> written;  // split files this split has created so far
};

// Returns once the destination drive has at least the room needed free. Too
// little room on a folder that is not a floppy root ends with the full end;
// on a floppy the erase (when allowed) and "Try Another Disk?" follow, and
// No there ends with the final reset. The erase is never offered while the
// floppy holds the file being split or a split file this split wrote.
void wait_for_room(Operation& operation, const RoomRequest& request);

}  // namespace engine

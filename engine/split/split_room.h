#pragma once
// The free-space check before each split file and the room dialogue: erase
// the floppy, try another disk, or end.

#include "engine/run/operation.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct RoomRequest {
  // The room the split file needs: the whole split size (the last split file
  // too), and for the first split file of a normal set its header record.
  double needed = 0;
  std::string source_path;           // the file being split
  std::vector<std::string> written;  // split files this split has created so far
  // Called when the user has put another disk in; false sends the user to
  // "Try Another Disk?" again (the disk holds an old set not to be replaced).
  std::function<bool()> disk_changed;
};

// Returns once the destination drive has at least the room needed free. Too
// little room on a folder that is not a floppy root ends with the full end;
// on a floppy the erase (when allowed) and "Try Another Disk?" follow, and
// No there ends with the final reset. The erase is never offered for a
// floppy that erase_refusal refuses (its drive is no disk of its own, or it
// holds the file being split, a split file this split wrote, the home
// folders or the working folder): a box says why. When an erase leaves too
// little room, the box says what it deleted.
void wait_for_room(Operation& operation, const RoomRequest& request);

}  // namespace engine

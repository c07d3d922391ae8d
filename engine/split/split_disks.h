#pragma once
// An old set where the split writes: "Replace them?" is asked about the disk
// in the drive each time one is put in (about the folder when the
// destination is no floppy), and only the files that question was about can
// be cleaned up at the end.

#include "engine/run/operation.h"
#include "platform/file_identity.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {

// The split files of BASE (and BASE.bat, its checksum file) found in a folder, each with the
// file its path reached at that moment.
class OldSetRecord {
 public:
  // The old set of BASE in DESTINATION now, the files in OWN (this split's
  // own split files) left out; empty when it has no split file.
  static OldSetRecord find(const std::string& destination, const std::string& base,
                           const std::vector<platform::FileIdentity>& own);

  bool empty() const { return files_.empty(); }
  // True while PATH still reaches the very file it reached when found: not
  // a file of another disk put in since, nor one made anew.
  bool holds(const std::string& path) const;

 private:
  std::vector<std::pair<std::string, platform::FileIdentity>> files_;
};

// Looks for an old set of BASE in DESTINATION (this split's OWN split files
// are none of it) and, when there is one, asks "Replace them?". RECORD
// becomes what was found (empty when nothing was). Returns false when the
// user declined.
bool ask_to_replace_old_set(Operation& operation, const std::string& destination,
                            const std::string& base, const std::vector<platform::FileIdentity>& own,
                            OldSetRecord& record);

}  // namespace engine

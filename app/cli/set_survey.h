#pragma once
// What `info` finds out about a split-file set, reading only: no file is
// written, and none is created. When <base>.sha256 lies beside the first
// split file, every split file found is hashed and checked against it (but
// one that is not a regular file, which is never opened).

#include "engine/join/kept_join.h"
#include "engine/set/set_check.h"
#include "formats/checksum_file.h"
#include "formats/set_format.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cli {

struct SplitFileFound {
  int number = 0;
  std::string name;
  bool regular = true;          // false: a fifo, a device, a folder
  std::int64_t data_bytes = 0;  // the file's length, less the header record in 001
  // Whether the file's bytes match its line in the set's checksum file (no
  // line counts as a mismatch); nullopt when the set has no checksum file.
  std::optional<bool> checksum_matches;
};

struct SetInspection {
  std::string base;  // the stem of the split file names, as a join takes it
  bool first_found = false;
  std::optional<formats::HeaderRecord> header;  // read from split file 001
  std::vector<SplitFileFound> found;            // in number order
  std::int64_t data_bytes = 0;                  // of every split file found
  // The set as a join takes it (the same rule): a header set checked against
  // its stored size, a raw set up to its first missing or empty number.
  engine::SetCheck check;
  std::optional<std::string> checksum_file;  // its name, when the set has one
  // A raw set's rejoin batch file (<base>.bat) lies beside it.
  bool batch_file = false;
  // The highest split-file number its copy lines take (99 for <base>.0??
  // alone; 0 when there is no batch file or it names none; 999 when it
  // cannot be read).
  int batch_reach = 0;
  // An earlier join of this set, run with its destination in the set's own
  // folder, deleted split files and kept their data there.
  std::optional<engine::KeptJoin> kept;
};

// Inspects the set whose first split file is FIRST_DOS_PATH: the split files
// of its folder with the same stem, and the header record of 001. Throws
// platform::Error when a file cannot be read.
SetInspection inspect_set(const std::string& first_dos_path);

struct SplitFileCheck {
  std::string name;
  formats::ChecksumVerdict verdict = formats::ChecksumVerdict::kNotListed;
};

struct ChecksumReport {
  std::string checksum_file;  // its name in the set's folder
  std::vector<SplitFileCheck> split_files;
  bool all_match() const;
};

// Checks SET's regular split files (in the folder of FIRST_DOS_PATH) against
// its checksum file, but those after the last one of a complete header set;
// nullopt when there is none. Throws platform::Error when a
// file cannot be read.
std::optional<ChecksumReport> check_set_checksums(const SetInspection& set,
                                                  const std::string& first_dos_path);

}  // namespace cli

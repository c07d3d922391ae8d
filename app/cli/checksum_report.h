#pragma once
// `info` against the set's checksum file: when <base>.sha256 lies beside the
// first split file, every split file found is hashed and checked.

#include "app/cli/set_survey.h"
#include "engine/checksum_file.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace cli {

struct SplitFileCheck {
  std::string name;
  engine::ChecksumVerdict verdict = engine::ChecksumVerdict::kNotListed;
};

struct ChecksumReport {
  std::string checksum_file;  // its name in the set's folder
  std::vector<SplitFileCheck> split_files;
  bool all_match() const;
};

// Checks SET's split files (in the folder of FIRST_DOS_PATH) against its
// checksum file; nullopt when there is none. Throws platform::Error when a
// file cannot be read.
std::optional<ChecksumReport> check_set_checksums(const SetInspection& set,
                                                  const std::string& first_dos_path);

// "Checksum file: data.sha256", then "data.001: checksum matches" (or "does
// not match", "has no checksum") for each split file. Returns 0 when every
// split file matches, 1 otherwise.
int print_checksum_report(const ChecksumReport& report, std::FILE* out);

}  // namespace cli

/*
 * Finds the files of an earlier set by listing the folder, remembers the identity of each, and
 * asks the user about them. ask_to_replace_old_set fills the record through find; holds later
 * compares the file now at a path with the identity noted then, so a Yes covers just the files
 * that stood there at the question.
 */
#include "engine/split/split_disks.h"

#include "engine/set/set_files.h"
#include "engine/set/set_folder.h"
#include "engine/split/split_guards.h"
#include "formats/checksum_file.h"
#include "formats/set_format.h"
#include "platform/channels.h"

#include <algorithm>

namespace engine {

OldSetRecord OldSetRecord::find(const std::string& destination, const std::string& base,
                                const std::vector<platform::FileIdentity>& own) {
  OldSetRecord record;
  // One listing says which names to look at closely.
  const std::vector<int> pieces =
      split_numbers_to_probe(destination, base, formats::kHighestSetNumber);
  const auto exists = [&](int piece) {
    return platform::file_exists(split_file_path(destination, base, piece));
  };
  if (std::none_of(pieces.begin(), pieces.end(), exists)) return record;
  // Own files are recognised by identity rather than path. A file whose identity cannot be had is
  // left out of the record, so holds will say no to it.
  const auto note = [&](const std::string& path) {
    const auto identity = platform::file_identity(path);
    if (identity && std::find(own.begin(), own.end(), *identity) == own.end())
      record.files_.emplace_back(path, *identity);
  };
  for (const int piece : pieces) note(split_file_path(destination, base, piece));
  if (record.files_.empty()) return record;  // only this split's own files
  // The companions are noted only next to a split file of another set; a lone BASE.bat raises no
  // question here.
  note(batch_file_path(destination, base));
  note(checksum_file_path(destination, base));
  for (const auto& path : recovery_file_paths(destination, base)) note(path);
  return record;
}

bool OldSetRecord::holds(const std::string& path) const {
  const auto found = std::find_if(files_.begin(), files_.end(),
                                  [&](const auto& file) { return file.first == path; });
  return found != files_.end() && platform::file_identity(path) == found->second;
}

bool ask_to_replace_old_set(Operation& operation, const std::string& destination,
                            const std::string& base, const std::vector<platform::FileIdentity>& own,
                            OldSetRecord& record) {
  // Overwritten even when the answer turns out to be No; what an earlier call found is gone.
  record = OldSetRecord::find(destination, base, own);
  if (record.empty()) return true;
  return operation.message("Split files '" + base + ".001' and on already exist in '" +
                               destination + "'. Replace them?",
                           ui::style::kYesNo | ui::style::kQuestion | ui::style::kSecondDefault,
                           "Split files?") == ui::Answer::kYes;
}

}  // namespace engine

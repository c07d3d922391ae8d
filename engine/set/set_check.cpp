/*
 * Decides where a split-file set ends or which of its files is at fault, and words the refusal.
 * The two walks, one against a stored size and one without, know nothing of the disk: they ask a
 * SplitFileLookup for one number after another and keep a running total. split_files_on_disk
 * builds such a lookup for a real folder, and refusal_of turns the SetCheck that a walk returns
 * into the box to show.
 */
#include "engine/set/set_check.h"

#include "engine/set/path_checks.h"
#include "engine/set/set_folder.h"
#include "formats/set_format.h"
#include "platform/channels.h"
#include "platform/drive_map.h"
#include "platform/errors.h"
#include "platform/file_kind.h"
#include "platform/folder_names.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace engine {

std::optional<Refusal> refusal_of(const SetCheck& check, const std::string& folder,
                                  const std::string& base) {
  const std::string path = platform::join_dos(folder, formats::split_file_name(base, check.number));
  std::string text;
  switch (check.fault) {
    case SetFault::kNone:
      return std::nullopt;
    // A missing and an empty split file are refused with the same words; only the fault in CHECK
    // tells them apart.
    case SetFault::kMissing:
    case SetFault::kEmpty:
      text = "Cannot open file: " + path;
      break;
    case SetFault::kNotRegular:
      text = not_a_regular_file_text(path);
      break;
    case SetFault::kPastStoredSize:
      text = past_stored_size_text(path);
      break;
  }
  return Refusal{text, ui::style::kCritical, "File Error"};
}

std::string past_stored_size_text(const std::string& path) {
  return "Split file goes past the stored size: " + path;
}

// TOTAL never passes STORED_SIZE, so comparing with what is left cannot overflow as adding first
// could. With a stored size of 250 and files of 100, 100 and 50, the third equals the 50 left and
// the result is kNone, 3, 200 bytes before. The loop needs no upper number: a later file without
// data ends it, so TOTAL grows with each further step.
SetCheck check_header_set(std::int64_t stored_size, const SplitFileLookup& look) {
  std::int64_t total = 0;
  for (int number = 1;; ++number) {
    const SplitFileState file = look(number);
    switch (file.kind) {
      case SplitFileState::Kind::kMissing:
        return {SetFault::kMissing, number, total};
      case SplitFileState::Kind::kNotRegular:
        return {SetFault::kNotRegular, number, total};
      case SplitFileState::Kind::kRegular:
        break;
    }
    if (number > 1 && file.data_bytes == 0) return {SetFault::kEmpty, number, total};
    if (file.data_bytes > stored_size - total) return {SetFault::kPastStoredSize, number, total};
    if (file.data_bytes == stored_size - total) return {SetFault::kNone, number, total};
    total += file.data_bytes;
  }
}

SetCheck check_raw_set(const SplitFileLookup& look) {
  std::int64_t total = 0;
  for (int number = 1; number <= formats::kHighestSetNumber + 1; ++number) {
    const SplitFileState file = look(number);
    if (file.kind == SplitFileState::Kind::kNotRegular)
      return {SetFault::kNotRegular, number, total};
    const bool ends_here = file.kind == SplitFileState::Kind::kMissing || file.data_bytes == 0;
    if (ends_here && number == 1)
      return {file.kind == SplitFileState::Kind::kMissing ? SetFault::kMissing : SetFault::kEmpty,
              1, 0};
    // The number that ends the set is not part of it: files of 100 and 40 bytes with 003 missing
    // give number 2 and a total of 140, the last file's bytes included.
    if (ends_here) return {SetFault::kNone, number - 1, total};
    total += file.data_bytes;
  }
  return {SetFault::kNone, formats::kHighestSetNumber + 1, total};
}

SplitFileLookup split_files_on_disk(std::string folder, std::string base,
                                    std::optional<std::int64_t> first_data_bytes) {
  // The lookup holds its own copies of the folder and stem, so it can outlive the caller's
  // strings. Each call looks at the disk anew.
  return [folder = std::move(folder), base = std::move(base), first_data_bytes](int number) {
    const std::string path = platform::join_dos(folder, formats::split_file_name(base, number));
    // Kind and length from one look; a length that cannot be read is a
    // file that went between the survey and this look: missing.
    platform::FileFacts facts;
    try {
      // The flag is false just for 001 when the caller gave its data bytes; facts.length is not
      // used in that case.
      facts = platform::file_facts(path, !(number == 1 && first_data_bytes));
    } catch (const platform::Error&) {
      return SplitFileState{};
    }
    switch (facts.kind) {
      case platform::FileKind::kMissing:
      case platform::FileKind::kDanglingLink:
        return SplitFileState{};
      case platform::FileKind::kDirectory:
      case platform::FileKind::kOther:
        return SplitFileState{SplitFileState::Kind::kNotRegular, 0};
      case platform::FileKind::kRegular:
        break;
    }
    if (number == 1 && first_data_bytes)
      return SplitFileState{SplitFileState::Kind::kRegular, *first_data_bytes};
    return SplitFileState{SplitFileState::Kind::kRegular, facts.length};
  };
}

bool later_split_file_exists(const std::string& folder, const std::string& base, int number) {
  const auto names = platform::folder_names(folder);
  // A folder that cannot be listed counts as having no later split file.
  if (!names) return false;
  return std::any_of(names->begin(), names->end(), [&](const std::string& name) {
    const auto found = formats::split_file_number(name, base);
    return found && *found > number;
  });
}

}  // namespace engine

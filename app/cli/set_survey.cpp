#include "app/cli/set_survey.h"

#include "engine/join/rejoin_batch_name.h"
#include "engine/run/step_channels.h"
#include "engine/set/checksum_io.h"
#include "engine/set/set_files.h"
#include "engine/set/set_folder.h"
#include "formats/set_format.h"
#include "platform/channels.h"
#include "platform/drive_map.h"
#include "platform/errors.h"
#include "platform/file_kind.h"
#include "platform/folder_names.h"

#include <algorithm>
#include <filesystem>

namespace cli {
namespace {

namespace fs = std::filesystem;

// The channels of a split file being read and of the checksum file.
constexpr int kSplitFileChannel = 2;
constexpr int kChecksumChannel = 3;

// The split files of FOLDER whose names have the stem BASE, in number order,
// lengths not yet read.
std::vector<SplitFileFound> split_files_in(const std::string& folder, const std::string& base) {
  std::vector<SplitFileFound> found;
  for (const std::string& name : platform::list_folder(folder)) {
    const auto number = formats::split_file_number(name, base);
    if (!number) continue;
    const bool regular =
        platform::file_kind(platform::join_dos(folder, name)) == platform::FileKind::kRegular;
    found.push_back(SplitFileFound{*number, name, regular, 0, std::nullopt});
  }
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.number < b.number; });
  return found;
}

// Reads the header record of the first split file; kReadBytes never creates.
std::optional<formats::HeaderRecord> header_of(const std::string& dos_path, std::int64_t& length) {
  engine::StepChannels channels(platform::channels());
  channels.open(kSplitFileChannel, dos_path, platform::Access::kReadBytes);
  try {
    length = channels.length(kSplitFileChannel);
    auto header = engine::naming_step("Reading", dos_path, [&] {
      return engine::read_header(channels, kSplitFileChannel, length);
    });
    channels.close(kSplitFileChannel);
    return header;
  } catch (...) {
    channels.close(kSplitFileChannel);
    throw;
  }
}

}  // namespace

SetInspection inspect_set(const std::string& first_dos_path) {
  const std::string folder = platform::dos_directory(first_dos_path);
  SetInspection set;
  set.base = formats::join_base_name(platform::dos_file_name(first_dos_path));
  set.found = split_files_in(folder, set.base);

  std::optional<std::int64_t> first_data;
  for (auto& file : set.found) {
    const std::string path = platform::join_dos(folder, file.name);
    // Nothing but a regular file is opened: a fifo would wait for a writer.
    if (!file.regular) continue;
    if (file.number == 1) {
      set.first_found = true;
      std::int64_t length = 0;
      set.header = header_of(path, length);
      file.data_bytes = length - (set.header ? set.header->length : 0);
      first_data = file.data_bytes;
    } else {
      file.data_bytes = engine::naming_step("Reading the length of", path,
                                            [&] { return platform::file_length(path); });
    }
    set.data_bytes += file.data_bytes;
  }

  set.batch_file = platform::file_exists(engine::batch_file_path(folder, set.base));
  // One that cannot be read is taken at its word.
  if (set.batch_file)
    set.batch_reach =
        engine::rejoin_batch_reach(folder, set.base).value_or(formats::kHighestSetNumber);
  set.kept = engine::read_kept_record(folder, set.base);
  if (set.kept && !engine::same_dos_folder(set.kept->split_folder, folder)) set.kept.reset();
  const auto look = engine::split_files_on_disk(folder, set.base, first_data);
  set.check =
      set.header ? engine::check_header_set(set.header->size, look) : engine::check_raw_set(look);
  return set;
}

bool ChecksumReport::all_match() const {
  return std::all_of(split_files.begin(), split_files.end(), [](const auto& check) {
    return check.verdict == formats::ChecksumVerdict::kMatches;
  });
}

std::optional<ChecksumReport> check_set_checksums(const SetInspection& set,
                                                  const std::string& first_dos_path) {
  const std::string folder = platform::dos_directory(first_dos_path);
  const std::string list_path = engine::checksum_file_path(folder, set.base);
  auto& channels = platform::channels();
  const auto list = engine::load_checksum_file(channels, kChecksumChannel, list_path);
  if (!list) return std::nullopt;
  ChecksumReport report;
  report.checksum_file = platform::dos_file_name(list_path);
  // A complete header set ends at its last split file; a later one is left
  // over from an older split and is not part of the set, as for the join.
  const bool whole = set.header && set.check.fault == engine::SetFault::kNone;
  for (const auto& file : set.found) {
    // What the survey did not read is not read here either: a fifo would
    // wait for a writer. The survey's report says what it is.
    if (!file.regular) continue;
    if (whole && file.number > set.check.number) continue;
    const auto digest =
        engine::file_digest(channels, kSplitFileChannel, platform::join_dos(folder, file.name));
    report.split_files.push_back({file.name, formats::check_digest(*list, file.name, digest)});
  }
  return report;
}

}  // namespace cli

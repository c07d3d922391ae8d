/*
 * Hashes the split files found for a set, compares each with the checksum file in the same folder,
 * and prints the verdicts. check_set_checksums builds the whole report before
 * print_checksum_report writes any of it, so a read error thrown midway leaves no partial output.
 * The printed verdicts also decide the exit status.
 */
#include "app/cli/checksum_report.h"

#include "app/cli/exit_status.h"
#include "engine/checksum_io.h"
#include "platform/channels.h"
#include "platform/drive_map.h"

#include <algorithm>

namespace cli {
namespace {

constexpr int kChecksumChannel = 3;
constexpr int kSplitFileChannel = 2;

const char* verdict_text(engine::ChecksumVerdict verdict) {
  switch (verdict) {
    case engine::ChecksumVerdict::kMatches:
      return "checksum matches";
    case engine::ChecksumVerdict::kDiffers:
      return "checksum does not match";
    case engine::ChecksumVerdict::kNotListed:
      // Shares the return below, which also covers a value outside the enumerators.
      break;
  }
  return "has no checksum";
}

}  // namespace

// One unlisted split file is enough to make this false; an empty report counts as matching.
bool ChecksumReport::all_match() const {
  return std::all_of(split_files.begin(), split_files.end(), [](const auto& check) {
    return check.verdict == engine::ChecksumVerdict::kMatches;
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
  // Only found split files are hashed: if data.002 is missing, it gets no line here and does not
  // affect all_match.
  for (const auto& file : set.found) {
    const auto digest =
        engine::file_digest(channels, kSplitFileChannel, platform::join_dos(folder, file.name));
    report.split_files.push_back({file.name, engine::check_digest(*list, file.name, digest)});
  }
  return report;
}

int print_checksum_report(const ChecksumReport& report, std::FILE* out) {
  std::fprintf(out, "Checksum file: %s\n", report.checksum_file.c_str());
  for (const auto& check : report.split_files)
    std::fprintf(out, "%s: %s\n", check.name.c_str(), verdict_text(check.verdict));
  std::fflush(out);
  return report.all_match() ? kExitDone : kExitRefused;
}

}  // namespace cli

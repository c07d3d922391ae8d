#include "app/cli/info_command.h"

#include "app/cli/checksum_report.h"
#include "app/cli/exit_status.h"
#include "app/cli/host_paths.h"
#include "app/cli/set_report.h"
#include "app/cli/set_report_json.h"
#include "app/cli/set_survey.h"

#include <algorithm>

namespace cli {
namespace {

// The checksum results in the set's own record, for the JSON report.
void note_checksums(const ChecksumReport& checks, SetInspection& set) {
  set.checksum_file = checks.checksum_file;
  for (auto& file : set.found) {
    const auto check = std::find_if(checks.split_files.begin(), checks.split_files.end(),
                                    [&](const auto& each) { return each.name == file.name; });
    if (check != checks.split_files.end())
      file.checksum_matches = check->verdict == engine::ChecksumVerdict::kMatches;
  }
}

}  // namespace

int run_info(const CliRequest& request, std::FILE* out) {
  const std::string first = dos_path_for(request.file);
  SetInspection set = inspect_set(first);
  // Checksum file: every split file present checked against it.
  const auto checks = check_set_checksums(set, first);
  const int checksum_status = checks && !checks->all_match() ? kExitRefused : kExitDone;
  if (request.json) {
    if (checks) note_checksums(*checks, set);
    return std::max(print_set_json(set, out), checksum_status);
  }
  const int status = print_set_report(set, out);
  if (checks) return std::max(status, print_checksum_report(*checks, out));
  return status;
}

}  // namespace cli

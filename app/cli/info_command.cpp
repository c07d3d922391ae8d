#include "app/cli/info_command.h"

#include "app/cli/checksum_report.h"
#include "app/cli/host_paths.h"
#include "app/cli/set_report.h"
#include "app/cli/set_survey.h"

#include <algorithm>

namespace cli {

int run_info(const CliRequest& request, std::FILE* out) {
  const std::string first = dos_path_for(request.file);
  const SetInspection set = inspect_set(first);
  const int status = print_set_report(set, out);
  // Checksum file: every split file present checked against it.
  if (const auto checks = check_set_checksums(set, first))
    return std::max(status, print_checksum_report(*checks, out));
  return status;
}

}  // namespace cli

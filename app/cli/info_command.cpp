#include "app/cli/info_command.h"

#include "app/cli/host_paths.h"
#include "app/cli/set_report.h"
#include "app/cli/set_report_json.h"
#include "app/cli/set_survey.h"

namespace cli {

int run_info(const CliRequest& request, std::FILE* out) {
  const SetInspection set = inspect_set(dos_path_for(request.file));
  return request.json ? print_set_json(set, out) : print_set_report(set, out);
}

}  // namespace cli

#include "app/cli/info_command.h"

#include "app/cli/host_paths.h"
#include "app/cli/set_survey.h"
#include "app/cli/set_report.h"

namespace cli {

int run_info(const CliRequest& request, std::FILE* out) {
  return print_set_report(inspect_set(dos_path_for(request.file)), out);
}

}  // namespace cli

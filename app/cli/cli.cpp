#include "app/cli/cli.h"

#include "app/cli/arguments.h"
#include "app/cli/exit_status.h"
#include "app/cli/go_run.h"
#include "app/cli/info_command.h"
#include "app/cli/repair_command.h"
#include "app/cli/terminal.h"
#include "parvix_version.h"
#include "platform/errors.h"
#include "platform/home_setup.h"
#include "platform/process.h"

#include <cstdio>
#include <filesystem>

namespace cli {

int run_cli(int argc, const char* const* argv) {
  // The floppy erase starts "deltree": ours, installed or beside this executable.
  platform::put_helpers_on_search_path(parvix::kHelperFolderFromExecutable);
  platform::settle_parvix_home();

  Terminal terminal(stdin, stderr);
  const ParsedArguments parsed = parse_arguments(argc, argv, terminal);
  if (!parsed.request) return parsed.exit_status;
  const CliRequest& request = *parsed.request;

  // A join needs the set's first split file; info reports it missing.
  std::error_code ec;
  if (request.command == Command::kJoin && !std::filesystem::exists(request.file, ec)) {
    print_note(terminal, "the first split file of the set, " + request.file + ", is missing");
    return kExitRefused;
  }
  try {
    if (request.command == Command::kInfo) return run_info(request, stdout);
    if (request.command == Command::kRepair) return run_repair(request, terminal, stdout);
    return run_go(request, terminal);
  } catch (const UsageError& error) {
    print_note(terminal, error.what());
    return kExitUsage;
  } catch (const NameNotStorable& error) {
    print_note(terminal, error.what());
    return kExitRefused;
  } catch (const platform::Error& error) {
    print_note(terminal, platform::error_box_text(error));
    return kExitRefused;
  }
}

}  // namespace cli

#include "app/cli/cli.h"

#include "app/cli/arguments.h"
#include "app/cli/exit_status.h"
#include "app/cli/go_run.h"
#include "app/cli/info_command.h"
#include "app/cli/repair_command.h"
#include "app/cli/terminal.h"
#include "engine/join/kept_join.h"
#include "formats/set_format.h"
#include "parvix_version.h"
#include "platform/drive_map.h"
#include "platform/errors.h"
#include "platform/home_setup.h"
#include "platform/process.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace cli {

namespace {

// An earlier run of this join deleted the first split files and kept their
// data in the destination: the join goes on from there.
bool kept_join_waits(const CliRequest& request) {
  try {
    const std::string file = dos_path_for(request.file);
    const std::string destination = request.to ? dos_path_for(*request.to) : dos_working_folder();
    const auto kept = engine::read_kept_record(
        destination, formats::join_base_name(platform::dos_file_name(file)));
    return kept && engine::same_dos_folder(kept->split_folder, platform::dos_directory(file));
  } catch (const UsageError&) {
    return false;
  } catch (const platform::Error&) {
    return false;
  }
}

// The set's recovery data lies beside its first split file's name: the
// join rebuilds a missing first split file from it.
bool recovery_data_beside(const CliRequest& request) {
  const std::filesystem::path file(request.file);
  const std::string base = formats::join_base_name(file.filename().string());
  std::error_code ec;
  return std::filesystem::is_regular_file(file.parent_path() / (base + ".par2"), ec);
}

}  // namespace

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
  if (request.command == Command::kJoin && !std::filesystem::exists(request.file, ec) &&
      !kept_join_waits(request) && !recovery_data_beside(request)) {
    if (request.typed_file == request.file)
      print_note(terminal, "cannot open '" + request.file + "': " + std::strerror(ENOENT));
    else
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
    if (const std::string step = platform::error_step_text(error); !step.empty())
      print_note(terminal, step);
    return kExitRefused;
  }
}

}  // namespace cli

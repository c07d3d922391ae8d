/*
 * Repairs a set from its recovery data in three steps: check, repair, check again. The first check
 * decides whether there is anything to do and is handed to the repair; success is reported only
 * when the second finds the set complete. Absent recovery data, a refused repair and a failed
 * second check all end with kExitRefused.
 */
#include "app/cli/repair_command.h"

#include "app/cli/exit_status.h"
#include "engine/set/set_repair.h"
#include "formats/set_format.h"
#include "platform/drive_map.h"

#include <string>

namespace cli {

namespace {

// Every state but kMissing reads as "damaged", even kIntact, so pass only files that needed
// repair.
const char* state_text(engine::RecoveryFileState state) {
  return state == engine::RecoveryFileState::kMissing ? "missing" : "damaged";
}

}  // namespace

int run_repair(const CliRequest& request, Terminal& terminal, std::FILE* out) {
  const std::string first = dos_path_for(request.file);
  const std::string folder = platform::dos_directory(first);
  const std::string base = formats::join_base_name(platform::dos_file_name(first));
  const auto check = engine::check_recovery_set(folder, base);
  if (!check) {
    print_note(terminal, "no recovery data: " + engine::recovery_index_name(base) +
                             " is not beside the split files");
    return kExitRefused;
  }
  if (check->complete()) {
    std::fprintf(out, "The set is whole: nothing to repair.\n");
    std::fflush(out);
    return kExitDone;
  }
  std::vector<std::string> repaired;
  try {
    repaired = engine::repair_recovery_set(folder, *check);
  } catch (const engine::RepairRefused& refused) {
    print_note(terminal, std::string("cannot repair the set: ") + refused.what());
    return kExitRefused;
  }
  // The state comes from the check made before the repair, so it tells what was wrong with the
  // file, not how it is now.
  for (const auto& name : repaired)
    std::fprintf(out, "Repaired %s (was %s)\n", name.c_str(), state_text(check->file(name)->state));
  // What was written is checked again, as a later join would.
  const auto after = engine::check_recovery_set(folder, base);
  if (!after || !after->complete()) {
    print_note(terminal, "the repaired set still does not match its recovery data");
    return kExitRefused;
  }
  std::fprintf(out, "The set is whole: %zu split file%s repaired.\n", repaired.size(),
               repaired.size() == 1 ? "" : "s");
  std::fflush(out);
  return kExitDone;
}

}  // namespace cli

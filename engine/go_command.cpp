#include "engine/go_command.h"

#include "engine/join/join.h"
#include "engine/split/split.h"
#include "platform/drive_map.h"
#include "platform/new_file.h"

namespace engine {

void GoCommand::run() {
  if (running_) return;
  run(ui::read_run_request(services_.window, services_.form));
}

void GoCommand::run(const ui::RunRequest& request) {
  if (running_) return;
  running_ = true;
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{running_};

  // Each drive's link is read once for the run, not for every path.
  const platform::DriveMapHold drive_map;
  // The umask is read once for the run, not for every file it creates.
  const platform::UmaskHold umask;
  Operation operation(services_, request);
  try {
    if (request.split) run_split(operation);
    if (request.join) run_join(operation);
    operation.full_end();
  } catch (const OperationEnded&) {
  }
  stopped_by_signal_ = operation.stopped_by_signal();
}

}  // namespace engine

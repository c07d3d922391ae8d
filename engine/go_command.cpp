#include "engine/go_command.h"

#include "engine/join.h"
#include "engine/split.h"

namespace engine {

void GoCommand::run() {
  if (running_) return;
  running_ = true;
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{running_};

  Operation operation(services_);
  try {
    if (services_.window.split_chosen()) run_split(operation);
    if (services_.window.join_chosen()) run_join(operation);
    operation.full_end();
  } catch (const OperationEnded&) {
  }
  stopped_by_signal_ = operation.stopped_by_signal();
}

}  // namespace engine

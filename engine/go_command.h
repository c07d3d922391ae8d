#pragma once
// The click of "&Go!": a whole split or a whole join, always ending in the
// full end or the final reset.

#include "engine/run/operation.h"

namespace engine {

class GoCommand {
 public:
  explicit GoCommand(Services services) : services_(services) {}

  // Runs one operation to its end, as the window shows it now (the press of
  // "&Go!"). A press while one runs (the operation yields to the event loop
  // between blocks) is ignored.
  void run();
  // The same for REQUEST (parvix-cli builds one from its arguments).
  void run(const ui::RunRequest& request);
  bool running() const { return running_; }
  // True when a signal stopped the last run, and the line saying what it
  // kept was said.
  bool stopped_by_signal() const { return stopped_by_signal_; }

 private:
  Services services_;
  bool running_ = false;
  bool stopped_by_signal_ = false;
};

}  // namespace engine

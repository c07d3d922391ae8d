#include "app/cli/run_outcome.h"

#include "app/cli/box_kind.h"
#include "app/cli/exit_status.h"
#include "engine/split_source_check.h"

namespace cli {

void RunOutcome::note_box(const std::optional<std::string>& title) {
  if (!title) return;
  if (*title == kSplitFinishedTitle || *title == kJoinFinishedTitle) finished_ = true;
  if (*title == kErrorHandlerTitle) failed_ = true;
  // The set was written, but the source it came from changed meanwhile or
  // was kept for a split file that is not whole: not the clean end asked for.
  if (*title == engine::kSourceChangedTitle || *title == engine::kSourceKeptTitle) failed_ = true;
}

int RunOutcome::exit_status() const {
  if (unanswered_) return kExitUsage;
  if (finished_ && !failed_) return kExitDone;
  return kExitRefused;
}

}  // namespace cli

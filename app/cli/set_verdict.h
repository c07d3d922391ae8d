#pragma once
// Whether a set is complete, and why not: the one judgement behind both
// forms of the `info` report.

#include "app/cli/set_survey.h"

#include <optional>
#include <string>

namespace cli {

struct SetVerdict {
  // true: complete; false: a join would fail or rebuild the wrong bytes;
  // nullopt: a raw set whose numbers run without a gap (it stores no size).
  std::optional<bool> complete;
  std::string why;  // empty when complete
  int exit_status = 0;
};

SetVerdict verdict_on(const SetInspection& set);

}  // namespace cli

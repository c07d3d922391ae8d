#pragma once
// Whether a set is complete, and why: the one judgement behind both forms of
// the `info` report, by the same rule as the join.

#include "app/cli/set_survey.h"

#include <optional>
#include <string>

namespace cli {

struct SetVerdict {
  // true: complete; false: a join would refuse it or stop short; nullopt: a
  // raw set whose numbers run without a gap (it stores no size).
  std::optional<bool> complete;
  // Why not complete or not checked; for a complete set, what is left out
  // of it ("the split files after data.003 are not part of the set"), or
  // empty.
  std::string why;
  int exit_status = 0;
};

SetVerdict verdict_on(const SetInspection& set);

// The text after "Complete: " in the report: "yes", "yes; " + why,
// "no, " + why, or "cannot be checked, " + why.
std::string verdict_text(const SetVerdict& verdict);

}  // namespace cli

/*
 * Translates the engine's check of a set into a three-state answer, a reason in words and an exit
 * status. verdict_on first returns on a fault the check reports; without one, it looks for split
 * files beyond the point where the check ended, which mean a gap in a raw set but mere leftovers
 * in a header set. verdict_text then puts the result into words.
 */
#include "app/cli/set_verdict.h"

#include "app/cli/exit_status.h"
#include "engine/join_names.h"

#include <algorithm>

namespace cli {
namespace {

bool found_above(const SetInspection& set, int number) {
  return !set.found.empty() && set.found.back().number > number;
}

SetVerdict incomplete(std::string why) {
  return {false, std::move(why), kExitRefused};
}

}  // namespace

SetVerdict verdict_on(const SetInspection& set) {
  const engine::SetCheck& check = set.check;
  const std::string name = engine::join_split_file_name(set.base, check.number);
  switch (check.fault) {
    // With a stored size of 3000, 2000 bytes in numbers 1 and 2 and nothing higher, the reason
    // quotes both sizes. If number 4 is there, the loss is a hole in the middle and only the
    // missing name is given.
    case engine::SetFault::kMissing:
      // Beyond the highest split file there: the set is cut short.
      if (set.header && check.number > 1 && !found_above(set, check.number))
        return incomplete("the data bytes (" + std::to_string(check.bytes_before) +
                          ") fall short of the stored size (" + std::to_string(set.header->size) +
                          "): split file " + name + " is missing");
      return incomplete("split file " + name + " is missing");
    case engine::SetFault::kEmpty:
      return incomplete("split file " + name + " holds no data");
    case engine::SetFault::kNotRegular:
      return incomplete("split file " + name + " is not a regular file");
    // Reads set.header without a test: this fault must come only from a check against a stored
    // size.
    case engine::SetFault::kPastStoredSize:
      return incomplete("with split file " + name + " the data bytes go past the stored size (" +
                        std::to_string(set.header->size) + ")");
    case engine::SetFault::kNone:
      break;
  }
  if (!set.header) {
    // A join stops at the first missing or empty number; when split files
    // follow it, the set has a gap.
    if (found_above(set, check.number + 1)) {
      // With 1, 2 and 4 found, the check ends at 2 and number 4 lies above 3, so 3 is the gap.
      // Looking it up tells an absent file from one that is there but was not counted.
      const bool there = std::any_of(set.found.begin(), set.found.end(), [&](const auto& file) {
        return file.number == check.number + 1;
      });
      return incomplete("split file " + engine::join_split_file_name(set.base, check.number + 1) +
                        (there ? " holds no data" : " is missing"));
    }
    // No value for complete, yet the exit status is that of success: being uncheckable is not a
    // failure.
    return {std::nullopt,
            "a raw set stores no size; its numbers run from " +
                engine::join_split_file_name(set.base, 1) + " to " + name + " without a gap",
            kExitDone};
  }
  if (found_above(set, check.number))
    return {true, "the split files after " + name + " are not part of the set", kExitDone};
  return {true, "", kExitDone};
}

std::string verdict_text(const SetVerdict& verdict) {
  // Tests whether there is an answer before reading it; the second test dereferences the optional
  // and depends on this order.
  if (!verdict.complete) return "cannot be checked, " + verdict.why;
  if (!*verdict.complete) return "no, " + verdict.why;
  return verdict.why.empty() ? "yes" : "yes; " + verdict.why;
}

}  // namespace cli

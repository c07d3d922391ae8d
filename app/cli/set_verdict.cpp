#include "app/cli/set_verdict.h"

#include "app/cli/exit_status.h"
#include "engine/join_names.h"

#include <algorithm>

namespace cli {
namespace {

std::string gap_text(const SetInspection& set, int number) {
  const bool found = std::any_of(set.found.begin(), set.found.end(),
                                 [number](const auto& file) { return file.number == number; });
  return "split file " + engine::join_split_file_name(set.base, number) +
         (found ? " holds no data" : " is missing");
}

}  // namespace

SetVerdict verdict_on(const SetInspection& set) {
  if (!set.gaps.empty()) return {false, gap_text(set, set.gaps.front()), kExitRefused};
  if (!set.header)
    return {std::nullopt,
            "a raw set stores no size; its numbers run from " +
                engine::join_split_file_name(set.base, 1) + " to " + set.found.back().name +
                " without a gap",
            kExitDone};
  if (set.data_bytes != set.header->size)
    return {false,
            "the data bytes (" + std::to_string(set.data_bytes) +
                ") do not add up to the stored size (" + std::to_string(set.header->size) + ")",
            kExitRefused};
  return {true, "", kExitDone};
}

}  // namespace cli

#include "app/cli/set_report.h"

#include "app/cli/exit_status.h"
#include "engine/join_names.h"

#include <algorithm>
#include <string>

namespace cli {
namespace {

void print_line(std::FILE* out, const std::string& line) {
  std::fputs(line.c_str(), out);
  std::fputc('\n', out);
}

std::string header_line(const SetInspection& set) {
  if (!set.first_found)
    return "Header record: unknown, split file " + engine::join_split_file_name(set.base, 1) +
           " is missing";
  return set.header ? "Header record: present" : "Header record: none (a raw set)";
}

// "data.002: 1457614 data bytes", "missing" or "not a regular file", for
// every number up to the highest found.
void print_split_files(const SetInspection& set, std::FILE* out) {
  const int highest = std::max(1, set.found.empty() ? 0 : set.found.back().number);
  auto next = set.found.begin();
  for (int number = 1; number <= highest; ++number) {
    const std::string name = engine::join_split_file_name(set.base, number);
    if (next != set.found.end() && next->number == number) {
      print_line(out,
                 name + (next->regular ? ": " + std::to_string(next->data_bytes) + " data bytes"
                                       : ": not a regular file"));
      ++next;
    } else {
      print_line(out, name + ": missing");
    }
  }
}

bool found_above(const SetInspection& set, int number) {
  return !set.found.empty() && set.found.back().number > number;
}

// What the join would find: the verdict after "Complete: ", and whether the
// set is whole.
std::pair<std::string, bool> verdict(const SetInspection& set) {
  const engine::SetCheck& check = set.check;
  const std::string name = engine::join_split_file_name(set.base, check.number);
  switch (check.fault) {
    case engine::SetFault::kMissing:
      // Beyond the highest split file there: the set is cut short.
      if (set.header && check.number > 1 && !found_above(set, check.number))
        return {"no, the data bytes (" + std::to_string(check.bytes_before) +
                    ") fall short of the stored size (" + std::to_string(set.header->size) +
                    "): split file " + name + " is missing",
                false};
      return {"no, split file " + name + " is missing", false};
    case engine::SetFault::kEmpty:
      return {"no, split file " + name + " holds no data", false};
    case engine::SetFault::kNotRegular:
      return {"no, split file " + name + " is not a regular file", false};
    case engine::SetFault::kPastStoredSize:
      return {"no, with split file " + name + " the data bytes go past the stored size (" +
                  std::to_string(set.header->size) + ")",
              false};
    case engine::SetFault::kNone:
      break;
  }
  if (!set.header) {
    // A join stops at the first missing or empty number; when split files
    // follow it, the set has a gap.
    if (found_above(set, check.number + 1))
      return {"no, split file " + engine::join_split_file_name(set.base, check.number + 1) +
                  (std::any_of(set.found.begin(), set.found.end(),
                               [&](const auto& file) { return file.number == check.number + 1; })
                       ? " holds no data"
                       : " is missing"),
              false};
    return {"cannot be checked, a raw set stores no size; its numbers run from " +
                engine::join_split_file_name(set.base, 1) + " to " + name + " without a gap",
            true};
  }
  if (found_above(set, check.number))
    return {"yes; the split files after " + name + " are not part of the set", true};
  return {"yes", true};
}

}  // namespace

int print_set_report(const SetInspection& set, std::FILE* out) {
  print_line(out, header_line(set));
  if (set.header) {
    print_line(out, "Stored name: " + set.header->stored_name);
    print_line(out, "Stored size: " + std::to_string(set.header->size) + " bytes");
  }
  print_split_files(set, out);
  print_line(out, "Data bytes in all: " + std::to_string(set.data_bytes));
  const auto [text, whole] = verdict(set);
  print_line(out, "Complete: " + text);
  std::fflush(out);
  return whole ? kExitDone : kExitRefused;
}

}  // namespace cli

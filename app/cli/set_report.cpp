/*
 * Turns a finished inspection of a split-file set into lines of text and hands back the exit
 * status of its verdict. print_set_report writes the header facts first, then walks the found
 * split files by number, and last asks verdict_on for the closing line. The facts come from the
 * SetInspection passed in, so the figures are as old as that survey.
 */
#include "app/cli/set_report.h"

#include "app/cli/set_verdict.h"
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
  // The walk relies on set.found being in rising number order: back() is then the highest, and one
  // iterator keeps pace with the counter. With 2 and 4 found, 1 and 3 print as missing. An empty
  // set still prints number 1.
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

}  // namespace

int print_set_report(const SetInspection& set, std::FILE* out) {
  print_line(out, header_line(set));
  if (set.header) {
    print_line(out, "Stored name: " + set.header->stored_name);
    print_line(out, "Stored size: " + std::to_string(set.header->size) + " bytes");
  }
  print_split_files(set, out);
  print_line(out, "Data bytes in all: " + std::to_string(set.data_bytes));
  const SetVerdict verdict = verdict_on(set);
  print_line(out, "Complete: " + verdict_text(verdict));
  std::fflush(out);
  return verdict.exit_status;
}

}  // namespace cli

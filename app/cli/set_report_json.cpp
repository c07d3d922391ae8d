/*
 * Builds one ordered JSON object from a set's inspection and its verdict, and writes it as a
 * single line. Facts that could not be established become null rather than a default value, so a
 * script can tell "unknown" from "no" or zero. print_set_json takes the judgement and exit status
 * from verdict_on, while split_files supplies the array of numbered entries.
 */
#include "app/cli/set_report_json.h"

#include "app/cli/set_verdict.h"
#include "engine/join_names.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

namespace cli {
namespace {

using Json = nlohmann::ordered_json;

template <typename T>
Json or_null(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// Every number from 1 to the highest found, the missing ones included.
Json split_files(const SetInspection& set) {
  Json files = Json::array();
  const int highest = std::max(1, set.found.empty() ? 0 : set.found.back().number);
  auto next = set.found.begin();
  for (int number = 1; number <= highest; ++number) {
    const bool present = next != set.found.end() && next->number == number;
    // Stays null for a split file that is absent or was not checked; "mismatch" needs an actual
    // comparison that failed.
    Json checksum = nullptr;
    if (present && next->checksum_matches) checksum = *next->checksum_matches ? "ok" : "mismatch";
    // The inspection leaves data_bytes at 0 for what is not a regular file; null keeps that from
    // reading as an empty split file.
    const bool readable = present && next->regular;
    files.push_back({{"number", number},
                     {"name", engine::join_split_file_name(set.base, number)},
                     {"present", present},
                     {"regular", present ? Json(next->regular) : Json(nullptr)},
                     {"data_bytes", readable ? Json(next->data_bytes) : Json(nullptr)},
                     {"checksum", checksum}});
    if (present) ++next;
  }
  return files;
}

}  // namespace

int print_set_json(const SetInspection& set, std::FILE* out) {
  const SetVerdict verdict = verdict_on(set);
  // header_record has three states: true, false for a raw set, and null when the first split file
  // was not found and nothing can be said.
  const Json report = {
      {"first_split_file", engine::join_split_file_name(set.base, 1)},
      {"header_record", set.first_found ? Json(set.header.has_value()) : Json(nullptr)},
      {"stored_name", set.header ? Json(set.header->stored_name) : Json(nullptr)},
      {"stored_size", set.header ? Json(set.header->size) : Json(nullptr)},
      {"checksum_file", or_null(set.checksum_file)},
      {"split_files", split_files(set)},
      {"data_bytes", set.data_bytes},
      {"complete", or_null(verdict.complete)},
      {"why", verdict.why.empty() ? Json(nullptr) : Json(verdict.why)}};
  // Names are bytes from the disk: any that are not UTF-8 are replaced, so
  // the output is always valid JSON.
  const std::string text = report.dump(-1, ' ', false, Json::error_handler_t::replace);
  // The dump has no indentation and escapes control characters inside strings, so a NUL cannot cut
  // fputs short and the line feed below is the only one.
  std::fputs(text.c_str(), out);
  std::fputc('\n', out);
  std::fflush(out);
  return verdict.exit_status;
}

}  // namespace cli

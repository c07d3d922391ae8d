#include "app/cli/info_command.h"

#include "app/cli/arguments.h"
#include "app/cli/exit_status.h"
#include "app/cli/set_survey.h"
#include "engine/join/rejoin_batch_name.h"
#include "engine/set/checksum_io.h"
#include "engine/set/set_files.h"
#include "engine/set/set_repair.h"
#include "formats/set_format.h"
#include "platform/drive_map.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cli {
namespace {

// Whether a set is complete, and why: the one judgement behind both forms of
// the report (text and JSON), by the same rule as the join.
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

bool found_above(const SetInspection& set, int number) {
  return !set.found.empty() && set.found.back().number > number;
}

SetVerdict incomplete(std::string why) {
  return {false, std::move(why), kExitRefused};
}

SetVerdict verdict_on(const SetInspection& set) {
  const engine::SetCheck& check = set.check;
  const std::string name = formats::split_file_name(set.base, check.number);
  switch (check.fault) {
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
      const bool there = std::any_of(set.found.begin(), set.found.end(), [&](const auto& file) {
        return file.number == check.number + 1;
      });
      return incomplete("split file " + formats::split_file_name(set.base, check.number + 1) +
                        (there ? " holds no data" : " is missing"));
    }
    const std::string run = "its numbers run from " + formats::split_file_name(set.base, 1) +
                            " to " + name + " without a gap";
    // A split stopped or killed before the end leaves no batch file.
    if (!set.batch_file)
      return {std::nullopt,
              "a raw set stores no size, and without its batch file " + set.base +
                  ".bat it cannot be checked for completeness; " + run,
              kExitDone};
    return {std::nullopt,
            "a raw set stores no size; " +
                engine::raw_set_count_text(set.base, check.number, set.batch_reach),
            kExitDone};
  }
  if (found_above(set, check.number))
    return {true, "the split files after " + name + " are not part of the set", kExitDone};
  return {true, "", kExitDone};
}

// The text after "Complete: " in the report: "yes", "yes; " + why,
// "no, " + why, or "cannot be checked, " + why.
std::string verdict_text(const SetVerdict& verdict) {
  if (!verdict.complete) return "cannot be checked, " + verdict.why;
  if (!*verdict.complete) return "no, " + verdict.why;
  return verdict.why.empty() ? "yes" : "yes; " + verdict.why;
}

// The text report: the set, then its checksums when it has a checksum file.

void print_line(std::FILE* out, const std::string& line) {
  std::fputs(line.c_str(), out);
  std::fputc('\n', out);
}

std::string header_line(const SetInspection& set) {
  if (!set.first_found)
    return "Header record: unknown, split file " + formats::split_file_name(set.base, 1) +
           " is missing";
  return set.header ? "Header record: present" : "Header record: none (a raw set)";
}

// "data.002: 1457614 data bytes", "missing" or "not a regular file", for
// every number up to the highest found.
void print_split_files(const SetInspection& set, std::FILE* out) {
  const int highest = std::max(1, set.found.empty() ? 0 : set.found.back().number);
  auto next = set.found.begin();
  for (int number = 1; number <= highest; ++number) {
    const std::string name = formats::split_file_name(set.base, number);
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

// Prints SET to OUT: the header record, each split file from 001 to the
// highest found with its data bytes (or "missing"), the total, and whether
// the set is complete. Returns 0 for a complete set, and for a raw set whose
// numbers run without a gap (its completeness cannot be checked); 1 when a
// split file is missing or empty, or the data bytes do not add up to the
// stored size.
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
  if (set.kept)
    print_line(out, "Kept data: " + engine::kept_join_text(*set.kept) +
                        " Running the same join again finishes it.");
  std::fflush(out);
  return verdict.exit_status;
}

const char* checksum_verdict_text(formats::ChecksumVerdict verdict) {
  switch (verdict) {
    case formats::ChecksumVerdict::kMatches:
      return "checksum matches";
    case formats::ChecksumVerdict::kDiffers:
      return "checksum does not match";
    case formats::ChecksumVerdict::kNotListed:
      break;
  }
  return "has no checksum";
}

// "Checksum file: data.sha256", then "data.001: checksum matches" (or "does
// not match", "has no checksum") for each split file. Returns 0 when every
// split file matches, 1 otherwise.
int print_checksum_report(const ChecksumReport& report, std::FILE* out) {
  std::fprintf(out, "Checksum file: %s\n", report.checksum_file.c_str());
  for (const auto& check : report.split_files)
    std::fprintf(out, "%s: %s\n", check.name.c_str(), checksum_verdict_text(check.verdict));
  std::fflush(out);
  return report.all_match() ? kExitDone : kExitRefused;
}

// The JSON report (--json): the facts of the text report as one JSON object,
// for scripts. The field names are part of the tool's interface (docs/cli.md).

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
    Json checksum = nullptr;
    if (present && next->checksum_matches) checksum = *next->checksum_matches ? "ok" : "mismatch";
    const bool readable = present && next->regular;
    files.push_back({{"number", number},
                     {"name", formats::split_file_name(set.base, number)},
                     {"present", present},
                     {"regular", present ? Json(next->regular) : Json(nullptr)},
                     {"data_bytes", readable ? Json(next->data_bytes) : Json(nullptr)},
                     {"checksum", checksum}});
    if (present) ++next;
  }
  return files;
}

// The data an interrupted join kept, as the text report's "Kept data: ..."
// line says it; null when there is none.
Json kept_json(const SetInspection& set) {
  if (!set.kept) return nullptr;
  return {{"data_file", set.kept->data_path},
          {"last_split_file", formats::split_file_name(set.base, set.kept->next_number - 1)},
          {"data_bytes", set.kept->data_bytes}};
}

// Prints SET to OUT as one JSON object and a line feed; returns the same
// exit status as the text report.
int print_set_json(const SetInspection& set, const Json& recovery, std::FILE* out) {
  const SetVerdict verdict = verdict_on(set);
  const Json report = {
      {"first_split_file", formats::split_file_name(set.base, 1)},
      {"header_record", set.first_found ? Json(set.header.has_value()) : Json(nullptr)},
      {"stored_name", set.header ? Json(set.header->stored_name) : Json(nullptr)},
      {"stored_size", set.header ? Json(set.header->size) : Json(nullptr)},
      {"checksum_file", or_null(set.checksum_file)},
      {"split_files", split_files(set)},
      {"data_bytes", set.data_bytes},
      {"complete", or_null(verdict.complete)},
      {"why", verdict.why.empty() ? Json(nullptr) : Json(verdict.why)},
      {"kept", kept_json(set)},
      {"recovery", recovery}};
  // Names are bytes from the disk: any that are not UTF-8 are replaced, so
  // the output is always valid JSON.
  const std::string text = report.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::fputs(text.c_str(), out);
  std::fputc('\n', out);
  std::fflush(out);
  return verdict.exit_status;
}

// The checksum results in the set's own record, for the JSON report.
void note_checksums(const ChecksumReport& checks, SetInspection& set) {
  set.checksum_file = checks.checksum_file;
  for (auto& file : set.found) {
    const auto check = std::find_if(checks.split_files.begin(), checks.split_files.end(),
                                    [&](const auto& each) { return each.name == file.name; });
    if (check != checks.split_files.end())
      file.checksum_matches = check->verdict == formats::ChecksumVerdict::kMatches;
  }
}

// The recovery data's verdict: each file it protects intact, damaged or
// missing, and whether the set can be repaired.

const char* recovery_state_text(engine::RecoveryFileState state) {
  switch (state) {
    case engine::RecoveryFileState::kIntact:
      return "intact";
    case engine::RecoveryFileState::kDamaged:
      return "damaged";
    case engine::RecoveryFileState::kMissing:
      break;
  }
  return "missing";
}

// The files the recovery data protects, split files in number order first.
std::vector<const engine::RecoveryFileCheck*> in_number_order(const engine::RecoverySetCheck& check,
                                                              const std::string& base) {
  std::vector<const engine::RecoveryFileCheck*> files;
  for (const auto& file : check.files) files.push_back(&file);
  const auto key = [&](const engine::RecoveryFileCheck* file) {
    return std::make_pair(formats::split_file_number(file->name, base).value_or(INT_MAX),
                          file->name);
  };
  std::sort(files.begin(), files.end(), [&](auto* a, auto* b) { return key(a) < key(b); });
  return files;
}

// The text after "Repairable: ": "not needed", "yes", or "no, " + why.
std::string repairable_text(const engine::RecoverySetCheck& check) {
  if (!check.unusable.empty()) return "no, " + check.unusable;
  if (check.complete()) return "not needed";
  if (check.repairable()) return "yes";
  return "no, " + engine::slices_lost_text(check.missing_slices, check.recovery_slices);
}

// "Recovery file: data.par2 (2 recovery slices)", each file it protects
// ("data.002: missing"), then "Repairable: ...".
void print_recovery_report(const engine::RecoverySetCheck& check, const std::string& base,
                           std::FILE* out) {
  print_line(out, "Recovery file: " + check.index_name + " (" +
                      std::to_string(check.recovery_slices) +
                      (check.recovery_slices == 1 ? " recovery slice)" : " recovery slices)"));
  for (const auto* file : in_number_order(check, base))
    print_line(out, file->name + ": " + recovery_state_text(file->state));
  print_line(out, "Repairable: " + repairable_text(check));
  std::fflush(out);
}

Json recovery_json(const std::optional<engine::RecoverySetCheck>& check, const std::string& base) {
  if (!check) return nullptr;
  Json files = Json::array();
  for (const auto* file : in_number_order(*check, base))
    files.push_back({{"name", file->name}, {"state", recovery_state_text(file->state)}});
  return {{"file", check->index_name},
          {"usable", check->unusable.empty()},
          {"why", check->unusable.empty() ? Json(nullptr) : Json(check->unusable)},
          {"slice_size", check->slice_size},
          {"recovery_slices", check->recovery_slices},
          {"missing_slices", check->missing_slices},
          {"files", files},
          {"repairable", check->repairable()}};
}

}  // namespace

int run_info(const CliRequest& request, std::FILE* out) {
  const std::string first = dos_path_for(request.file);
  SetInspection set = inspect_set(first);
  // Checksum file: every split file present checked against it.
  if (const auto unusable = engine::unusable_checksum_file_text(
          engine::checksum_file_path(platform::dos_directory(first), set.base)))
    std::fprintf(stderr, "%s\n", unusable->c_str());
  const auto checks = check_set_checksums(set, first);
  const int checksum_status = checks && !checks->all_match() ? kExitRefused : kExitDone;
  // Recovery data: with it, a set that can be repaired is as good as whole.
  const auto recovery = engine::check_recovery_set(platform::dos_directory(first), set.base);
  const auto with_recovery = [&](int status) {
    if (!recovery || !recovery->unusable.empty()) return status;
    return recovery->repairable() ? kExitDone : kExitRefused;
  };
  if (request.json) {
    if (checks) note_checksums(*checks, set);
    return with_recovery(
        std::max(print_set_json(set, recovery_json(recovery, set.base), out), checksum_status));
  }
  int status = print_set_report(set, out);
  if (checks) status = std::max(status, print_checksum_report(*checks, out));
  if (recovery) print_recovery_report(*recovery, set.base, out);
  return with_recovery(status);
}

}  // namespace cli

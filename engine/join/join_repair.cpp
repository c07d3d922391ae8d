/*
 * start checks the split files against the recovery data, when its index file exists, and then
 * leaves the disk files to be used as they are, refuses the join, or keeps rebuilt files in
 * rebuilt_ with their names in names_. Refusals that the check alone can decide come before the
 * rebuild. Later lookups by split file number try rebuilt_ first and fall back to the disk, so
 * start has to run before the other methods have anything to tell.
 */
#include "engine/join/join_repair.h"

#include "engine/set/set_repair.h"
#include "formats/number_text.h"
#include "formats/set_format.h"
#include "platform/channels.h"
#include "platform/drive_map.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace engine {

namespace {

// What the rebuild holds at its most: the recovery slices it uses and the
// slices it rebuilds, each file not intact kept whole and one more being
// put together.
double memory_needed(const RecoverySetCheck& check) {
  // Summed in doubles, so that a large set cannot overflow an integer product. With 4 missing
  // slices of 1000 bytes and two damaged files of 3000 and 5000 bytes, the result is 2 * 4 * 1000
  // + 8000 + 5000 = 21000.
  double files = 0;
  double largest = 0;
  for (const auto& file : check.files) {
    if (file.state == RecoveryFileState::kIntact) continue;
    files += static_cast<double>(file.length);
    largest = std::max(largest, static_cast<double>(file.length));
  }
  return 2 * static_cast<double>(check.missing_slices) * static_cast<double>(check.slice_size) +
         files + largest;
}

}  // namespace

std::string cannot_repair_text(const std::string& reason) {
  return "The split files cannot be repaired: " + reason + ".";
}

std::string repair_memory_text(double need) {
  return "the repair would hold " + formats::grouped(need) + " bytes in memory, more than the " +
         formats::grouped(kRepairMemoryLimit) + " bytes it may use";
}

std::string repaired_files_text(const std::string& names, bool deleted) {
  return "Rebuilt from the recovery data: " + names + "." +
         (deleted ? "" : " The split files on the disk were left as they were.");
}

void JoinRepair::start(Operation& op, const std::string& folder, const std::string& base) {
  const std::string index = platform::join_dos(folder, recovery_index_name(base));
  if (!op.attempt([&] { return platform::file_exists(index); })) return;
  op.log("Checking the split files against the recovery data: " + index);
  const auto check = op.attempt([&] { return check_recovery_set(folder, base); });
  // With no check result or a complete set, rebuilt_ stays empty, and every split file is then
  // looked up on the disk.
  if (!check || check->complete()) return;
  if (!check->unusable.empty()) {
    op.note("The recovery data cannot be used (" + check->unusable +
            "); the join goes on without it.");
    return;
  }
  const auto cannot_repair = [](const std::string& reason) {
    return Refusal{cannot_repair_text(reason), ui::style::kCritical, "Repair Error"};
  };
  // Known from the recovery data alone: past it the set is not repaired
  // here, whatever recovery slices it has.
  if (const double need = memory_needed(*check); need > static_cast<double>(kRepairMemoryLimit))
    op.end_if_refused(cannot_repair(repair_memory_text(need)));
  if (!check->repairable())
    op.end_if_refused(
        cannot_repair(slices_lost_text(check->missing_slices, check->recovery_slices)));
  // The reason is carried out of the lambda in a string, so that the refusal is raised only once
  // the attempt has returned.
  std::string refused;
  op.attempt([&] {
    try {
      rebuild_recovery_set(folder, *check,
                           [&](const RecoveryFileCheck& file, std::vector<std::byte> content) {
                             const auto number = formats::split_file_number(file.name, base);
                             if (!number) return;  // not a file the join reads
                             rebuilt_.emplace(*number, platform::MemoryFile(content));
                             names_[*number] = file.name;
                             op.note("Split file rebuilt from the recovery data: " +
                                     platform::join_dos(folder, file.name));
                           });
    } catch (const RepairRefused& refusal) {
      refused = refusal.what();
    }
  });
  if (!refused.empty()) op.end_if_refused(cannot_repair(refused));
}

// The pointer leads into rebuilt_, so it is good only while this object lives; adding further
// entries to the map does not move it.
const platform::MemoryFile* JoinRepair::rebuilt(int number) const {
  const auto it = rebuilt_.find(number);
  return it == rebuilt_.end() ? nullptr : &it->second;
}

SplitFileLookup JoinRepair::with_rebuilt(SplitFileLookup on_disk,
                                         std::int64_t first_header_length) const {
  if (rebuilt_.empty()) return on_disk;
  // The returned lookup holds a plain pointer to this object, which must stay in place for as long
  // as the lookup is used.
  return [this, on_disk = std::move(on_disk), first_header_length](int number) {
    // The first file counts without its header: rebuilt at 1020 bytes with a header of 20, it
    // stands as 1000, while number 2 keeps its full size.
    if (const auto* file = rebuilt(number))
      return SplitFileState{SplitFileState::Kind::kRegular,
                            file->size() - (number == 1 ? first_header_length : 0)};
    return on_disk(number);
  };
}

std::string JoinRepair::repaired_text(bool deleted) const {
  std::string names;
  for (const auto& [number, name] : names_) names += (names.empty() ? "" : ", ") + name;
  return repaired_files_text(names, deleted);
}

}  // namespace engine

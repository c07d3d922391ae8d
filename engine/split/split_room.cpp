/*
 * Holds the split back until the destination drive has room for the next split file. Each pass of
 * the loop measures the free space again and returns when it is enough; otherwise it talks to the
 * user and starts over. The variable erased carries the result of an erase into the next pass,
 * which then reports it instead of offering another erase. A change of disk clears it.
 */
#include "engine/split/split_room.h"

#include "disk/disk_services.h"
#include "disk/erase_guard.h"
#include "formats/number_text.h"
#include "platform/channels.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

namespace {

// No is the preselected button, so a bare Enter neither erases a disk nor continues with another
// one.
constexpr int kQuestionNoDefaultStyle =
    ui::style::kYesNo | ui::style::kQuestion | ui::style::kSecondDefault;

// The files an erase must not take: the file being split and the split
// files this split wrote (on the disk in the drive, if it still holds them).
std::vector<std::string> files_still_needed(const RoomRequest& request) {
  std::vector<std::string> needed{request.source_path};
  needed.insert(needed.end(), request.written.begin(), request.written.end());
  return needed;
}

void tell_why_not_erased(Operation& operation, const std::string& destination,
                         const std::string& refusal) {
  operation.message("The floppy in drive '" + destination + "' is not erased: " + refusal + ".",
                    ui::style::kExclamation, "Warning");
}

// The box after an erase that left too little room: what it deleted.
std::string after_erase_text(const disk::EraseReport& report, const std::string& drive) {
  // The counts before and after decide the text: 10 and 0 give "All 10", 10 and 3 give "Only 7 of
  // 10". If the count did not fall, nothing is reported as deleted.
  const std::int64_t deleted = report.entries_before - report.entries_after;
  if (deleted <= 0) return "Data could not be deleted.";
  const std::string on_drive = " files and folders on drive '" + drive + "'";
  if (report.entries_after <= 0)
    return "All " + std::to_string(deleted) + on_drive +
           " were deleted, but there is still not enough room.";
  return "Only " + std::to_string(deleted) + " of " + std::to_string(report.entries_before) +
         on_drive + " could be deleted.";
}

}  // namespace

void wait_for_room(Operation& operation, const RoomRequest& request) {
  auto& window = operation.window();
  auto& dialogs = operation.dialogs();
  std::optional<disk::EraseReport> erased;  // set right after an erase of this disk
  for (;;) {
    // Read anew on each pass, together with the drive, which is its first three characters, as in
    // "A:\".
    const std::string& destination = operation.request().dest_dir;
    const std::string drive = destination.substr(0, 3);
    const std::int64_t free_space = operation.attempt("Reading the free space of", drive, [&] {
      return disk::GetDiskSpaceFree(drive, dialogs, destination);
    });
    operation.log("Space free = " + formats::leading_space(free_space));
    // Exactly enough room is enough: 1000 needed with 1000 free returns.
    if (!(request.needed > static_cast<double>(free_space))) return;

    if (erased) {
      dialogs.message_box(after_erase_text(*erased, drive), ui::style::kCritical, std::nullopt);
    } else {
      operation.message("Not enough disk space on drive: '" + drive + "'", ui::style::kCritical,
                        "Error!");
      // A drive that is not a floppy gets neither an erase nor a change of disk; the operation
      // ends here.
      if (!disk::is_floppy_root(destination)) operation.full_end();
      const std::vector<std::string> needed = files_still_needed(request);
      // Never offered for a floppy whose erase would take more than the floppy.
      if (const auto refusal = disk::erase_refusal(destination, needed)) {
        tell_why_not_erased(operation, destination, *refusal);
      } else if (operation.message("Erase ALL data on floppy disk?", kQuestionNoDefaultStyle,
                                   "Question") == ui::Answer::kYes) {
        // The same list goes to the erase itself, which can still refuse after the check above has
        // passed.
        erased = operation.attempt([&] {
          return disk::format_disk(destination, window, dialogs, operation.diagnostic_log(),
                                   operation.form(), needed);
        });
        // After an erase that went ahead, the space is measured again before the user is asked
        // anything. A refused one falls through to the question about another disk.
        if (!erased->refusal) continue;
        tell_why_not_erased(operation, destination, *erased->refusal);
      }
    }
    // Without a disk_changed callback one Yes is enough. With one, the question returns until the
    // callback accepts the disk or the user answers No.
    do {
      if (operation.message("Try Another Disk?", kQuestionNoDefaultStyle, "Question") !=
          ui::Answer::kYes)
        operation.final_reset();
    } while (request.disk_changed && !request.disk_changed());
    // Another disk may be in the drive now, so the erase may be offered again.
    erased.reset();
  }
}

}  // namespace engine

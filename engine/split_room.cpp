/*
 * Repeats a check of the free space until the next split file fits or the user gives up. A floppy
 * that is too full may be erased, unless that would cost data the split still needs, and otherwise
 * another disk is asked for. The flag erase_tried links the passes: it turns the next shortage
 * into a report that the erase did not help, and it is cleared when the user moves to another
 * disk.
 */
#include "engine/split_room.h"

#include "disk/disk_services.h"
#include "platform/channels.h"
#include "platform/number_text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace engine {

namespace {

char drive_letter(const std::string& dos_path) {
  // Lower case makes "A:\" and "a:\" the same drive; an empty path gives a null character instead
  // of reading a missing first letter.
  return dos_path.empty() ? '\0' : static_cast<char>(std::tolower(dos_path.front()));
}

// An erase of the floppy in DESTINATION would destroy the file being split
// or a split file already written.
bool erase_would_lose_data(const std::string& destination, const RoomRequest& request) {
  // The same letter is not enough, since the source's disk may have been taken out of the drive;
  // the file must also be found there now.
  if (drive_letter(request.source_path) == drive_letter(destination) &&
      platform::file_exists(request.source_path))
    return true;
  // Split files on a disk that was swapped out are no longer found at their paths, so they do not
  // block an erase of the new disk.
  return std::any_of(request.written.begin(), request.written.end(),
                     [](const std::string& path) { return platform::file_exists(path); });
}

}  // namespace

void wait_for_room(Operation& operation, const RoomRequest& request) {
  auto& window = operation.window();
  auto& dialogs = operation.dialogs();
  bool erase_tried = false;
  for (;;) {
    // Asked of the window on each pass, so a destination changed between passes is the one
    // measured.
    const std::string destination = window.dest_dir();
    const std::string drive = destination.substr(0, 3);
    const std::int64_t free_space = operation.attempt(
        "Reading the free space of", drive, [&] { return disk::GetDiskSpaceFree(drive, dialogs); });
    operation.log("Space free = " + platform::leading_space(free_space));
    if (!(request.needed > static_cast<double>(free_space))) return;

    if (erase_tried) {
      dialogs.message_box("Data could not be deleted.", ui::style::kCritical, std::nullopt);
    } else {
      operation.message("Not enough disk space on drive: '" + drive + "'", ui::style::kCritical,
                        "Error!");
      if (!disk::is_floppy_root(destination)) operation.full_end();
      // The loss check comes first, so the question does not appear when a Yes could not be
      // honoured; the user goes straight to "Try Another Disk?".
      if (!erase_would_lose_data(destination, request) &&
          operation.message("Erase ALL data on floppy disk?",
                            ui::style::kYesNo | ui::style::kQuestion | ui::style::kSecondDefault,
                            "Question") == ui::Answer::kYes) {
        operation.attempt([&] {
          disk::format_disk(destination, window, dialogs, operation.diagnostic_log(),
                            operation.form());
        });
        // Set only after the erase attempt has returned. The next pass measures again and, if room
        // is still short, skips the erase offer, so the same disk is not erased over and over.
        erase_tried = true;
        continue;
      }
    }
    if (operation.message("Try Another Disk?",
                          ui::style::kYesNo | ui::style::kQuestion | ui::style::kSecondDefault,
                          "Question") != ui::Answer::kYes)
      operation.final_reset();
    // The next disk starts afresh, with its own shortage message and its own erase offer.
    erase_tried = false;
  }
}

}  // namespace engine

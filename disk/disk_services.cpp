#include "disk/disk_services.h"

#include "platform/channels.h"
#include "platform/current_dir.h"
#include "platform/disk_free.h"
#include "platform/errors.h"
#include "platform/process.h"

namespace disk {

namespace {

constexpr const char* kQueryFailedText = "ERROR! in call to 'STKIT432.DLL'.";

// The setup-toolkit query on the current drive: a count, or -1 when it fails.
// A failure the platform reports by throwing (the fault seam) is the same -1.
std::int64_t query_current_drive() {
  try {
    return platform::disk_space_free();
  } catch (const platform::Error&) {
    return -1;
  }
}

// The erase command could not be started: report it the way the operation
// error handler would, close the split's channels and let the caller go on.
void report_erase_error(const platform::Error& error, ui::WindowPort& window, ui::Dialogs& dialogs,
                        ui::DiagnosticLog& log, const ui::FormState& form) {
  dialogs.set_pointer(ui::Pointer::kArrow);
  dialogs.beep();
  window.set_status("ERROR!");
  const std::string text = platform::error_box_text(error);
  dialogs.message_box(text, ui::style::kCritical, "ERROR!");
  if (form.logging == 1) {
    try {
      log.write_line(text);
    } catch (const platform::Error&) {
      // A log that fails while an error is being reported is not reported again.
    }
  }
  platform::channels().close(1);
  platform::channels().close(2);
}

}  // namespace

bool is_floppy_root(std::string_view path) {
  return path == "a:\\" || path == "b:\\";
}

std::int64_t GetDiskSpaceFree(std::string strDrive, ui::Dialogs& dialogs) {
  const char noted_drive = platform::current_drive();
  // An empty drive text changes no drive: the current one is measured.
  if (!strDrive.empty()) platform::set_current_drive(strDrive.front());

  std::int64_t free_bytes = query_current_drive();
  if (free_bytes == -1) {
    dialogs.message_box(kQueryFailedText, ui::style::kOk, std::nullopt);
    free_bytes = 0;
  }

  platform::set_current_drive(noted_drive);
  return free_bytes;
}

void format_disk(const std::string& drive, ui::WindowPort& window, ui::Dialogs& dialogs,
                 ui::DiagnosticLog& log, const ui::FormState& form) {
  try {
    // The exit status is not examined: the caller's next free-space query
    // tells whether the erase made room.
    platform::run_and_wait({"deltree", "/Y", drive});
  } catch (const platform::Error& error) {
    report_erase_error(error, window, dialogs, log, form);
  }
}

}  // namespace disk

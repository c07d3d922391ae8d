#include "disk/disk_services.h"

#include "disk/erase_guard.h"
#include "disk/tree_erase.h"
#include "platform/channels.h"
#include "platform/current_dir.h"
#include "platform/disk_free.h"
#include "platform/errors.h"
#include "platform/process.h"

#include <sys/stat.h>

#include <filesystem>

namespace disk {

namespace {

constexpr const char* kQueryFailedText = "ERROR! in call to 'STKIT432.DLL'.";

// The setup-toolkit query on the current drive: a count, or -1 when it fails.
// A failure the platform reports by throwing (the fault seam) is the same -1.
std::int64_t query_current_drive(std::string_view folder) {
  try {
    return folder.empty() ? platform::disk_space_free() : platform::disk_space_free_in(folder);
  } catch (const platform::Error&) {
    return -1;
  }
}

// The erase command could not be started: report it the way the operation
// error handler would, close the split's channels and let the caller go on.
void report_erase_error(const platform::Error& error, ui::WindowOutput& window,
                        ui::Dialogs& dialogs, ui::DiagnosticLog& log, const ui::FormState& form) {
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

// The files and folders below the floppy's root, links not followed and
// other file systems mounted there not entered; 0 when it cannot be reached.
std::int64_t entries_on(const std::string& drive) {
  namespace fs = std::filesystem;
  std::int64_t count = 0;
  try {
    const fs::path root = erase_target(drive);
    struct stat top;
    if (::lstat(root.c_str(), &top) != 0) return 0;
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      ++count;
      struct stat info;
      if (it->is_directory(ec) && !it->is_symlink(ec) &&
          (::lstat(it->path().c_str(), &info) != 0 || info.st_dev != top.st_dev))
        it.disable_recursion_pending();
    }
  } catch (const platform::Error&) {
  }
  return count;
}

}  // namespace

bool is_floppy_root(std::string_view path) {
  return path == "a:\\" || path == "b:\\";
}

std::int64_t GetDiskSpaceFree(std::string strDrive, ui::Dialogs& dialogs, std::string_view folder) {
  const char noted_drive = platform::current_drive();
  // An empty drive text changes no drive: the current one is measured.
  if (!strDrive.empty()) platform::set_current_drive(strDrive.front());

  std::int64_t free_bytes = query_current_drive(folder);
  if (free_bytes == -1) {
    dialogs.message_box(kQueryFailedText, ui::style::kOk, std::nullopt);
    free_bytes = 0;
  }

  platform::set_current_drive(noted_drive);
  return free_bytes;
}

EraseReport format_disk(const std::string& drive, ui::WindowOutput& window, ui::Dialogs& dialogs,
                        ui::DiagnosticLog& log, const ui::FormState& form,
                        const std::vector<std::string>& needed) {
  EraseReport report;
  // Looked at again right before the erase: the disk may have been changed
  // while the question was on the screen.
  report.refusal = erase_refusal(drive, needed);
  if (report.refusal) return report;
  report.entries_before = entries_on(drive);
  try {
    // The exit status is not examined: the counts and the caller's next
    // free-space query tell what the erase did.
    platform::run_and_wait({"deltree", "/Y", drive});
  } catch (const platform::Error& error) {
    report_erase_error(error, window, dialogs, log, form);
  }
  report.entries_after = entries_on(drive);
  return report;
}

}  // namespace disk

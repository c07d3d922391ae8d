#pragma once
// Free space of a drive, the floppy test and the floppy erase.

#include "ports/dialogs.h"
#include "ports/form_state.h"
#include "ports/window_port.h"
#include "settings/diagnostic_log.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace disk {

// True for exactly "a:\" and "b:\" (lower case, with the backslash).
bool is_floppy_root(std::string_view path);

// Free bytes of the drive whose letter is the first character of STRDRIVE.
// The current drive is changed for the query and put back. When the query
// fails, a plain box "ERROR! in call to 'STKIT432.DLL'." and 0. A drive that
// cannot be made current throws platform::Error (the caller's handler).
// With FOLDER, the file system measured is the one that holds FOLDER (a
// tmpfs or a stick mounted below the drive's root counts, not the root's).
std::int64_t GetDiskSpaceFree(std::string strDrive, ui::Dialogs& dialogs,
                              std::string_view folder = {});

// What an erase did: the files and folders on the floppy before and after
// it (links and special files count as files).
struct EraseReport {
  std::optional<std::string> refusal;  // set when nothing was started, and why
  std::int64_t entries_before = 0;
  std::int64_t entries_after = 0;
};

// Empties the floppy whose root is DRIVE ("a:\") with "deltree /Y a:\",
// started as a separate process and waited for. When erase_refusal (see
// erase_guard.h) refuses the floppy, given NEEDED, nothing is started and
// the report gives the reason. When the tool cannot be started, the
// erase-error routine (arrow, beep, "ERROR!" status, the error box, its log
// line, channels 1 and 2 closed) runs and format_disk returns normally.
EraseReport format_disk(const std::string& drive, ui::WindowOutput& window, ui::Dialogs& dialogs,
                        ui::DiagnosticLog& log, const ui::FormState& form,
                        const std::vector<std::string>& needed = {});

}  // namespace disk

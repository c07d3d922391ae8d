#pragma once
// Free space of a drive, the floppy test and the floppy erase.

#include <cstdint>
#include <string>
#include <string_view>

#include "window/diagnostic_log.h"
#include "window/dialogs.h"
#include "window/form_state.h"
#include "window/window_port.h"

namespace disk {

// True for exactly "a:\" and "b:\" (lower case, with the backslash).
bool is_floppy_root(std::string_view path);

// Free bytes of the drive whose letter is the first character of STRDRIVE.
// The current drive is changed for the query and put back. When the query
// fails, a plain box "ERROR! in call to 'STKIT432.DLL'." and 0. A drive that
// cannot be made current throws platform::Error (the caller's handler).
std::int64_t GetDiskSpaceFree(std::string strDrive, ui::Dialogs& dialogs);

// Empties the floppy whose root is DRIVE ("a:\") with "deltree /Y a:\",
// started as a separate process and waited for. When it cannot be started,
// the erase-error routine (arrow, beep, "ERROR!" status, the error box, its
// log line, channels 1 and 2 closed) runs and format_disk returns normally.
void format_disk(const std::string& drive, ui::WindowPort& window, ui::Dialogs& dialogs,
                 ui::DiagnosticLog& log, const ui::FormState& form);

}  // namespace disk

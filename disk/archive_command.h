#pragma once
// The archive command: a user-defined command line with "#" for the name of
// a new archive, run over the source folder when a split starts with no file
// selected.

#include "disk/archive_command_line.h"
#include "window/diagnostic_log.h"
#include "window/dialogs.h"
#include "window/form_state.h"
#include "window/window_port.h"

#include <string>

namespace disk {

// The "Archive Command" menu item: edit the stored command.
void edit_archive_command(ui::Dialogs& dialogs);

// Asks for the new archive's name, runs the stored command in the current
// folder (the source folder) and waits for it; on a run, sets source_path
// and source_name to the name as typed. A name holding "\" or "/", or one
// that already exists in the current folder, is refused and asked again.
// Whether the archive was made is not checked here. Throws platform::Error
// when the current folder cannot be reached or a log line cannot be written.
void zip_files(ui::FormState& form, const ui::WindowPort& window, ui::Dialogs& dialogs,
               ui::DiagnosticLog& log);

// Starts COMMAND_LINE in the current folder with this process's environment
// and waits until it ends. A command that cannot be started is not reported.
void run_and_wait(const ArchiveCommandLine& command_line);

}  // namespace disk

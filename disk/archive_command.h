#pragma once
// The archive command: a user-defined command line with "#" for the name of
// a new archive, run over the source folder when a split starts with no file
// selected.

#include "disk/archive_command_line.h"
#include "ports/dialogs.h"
#include "ports/form_state.h"
#include "settings/diagnostic_log.h"

#include <string>

namespace disk {

// The "Archive Command" menu item: edit the stored command. A command longer
// than the settings file keeps is refused with a box that gives the limit,
// and asked for again; nothing is ever stored cut.
void edit_archive_command(ui::Dialogs& dialogs);

// Asks for the new archive's name (the prompt names SOURCE_FOLDER), runs the
// stored command in the current folder (the source folder) and waits for
// it, the window answering meanwhile; when it ends with status 0 (or cannot
// be started), sets source_path and source_name to the name as typed and
// returns it. A name holding "\" or
// "/", one that already exists in the current folder, and one that an
// archiver would complete to an existing file (NAME.zip for NAME) are
// refused and asked again. A non-zero exit status is shown in a box and
// logged; a stop the user asks for ends the archiver's whole process group.
// In both cases, as when no name is given, source_path stays as it was and
// the empty text is returned. Whether the archive was made is not
// checked here. Throws platform::Error when the current folder cannot be
// reached or a log line cannot be written.
std::string zip_files(ui::FormState& form, const std::string& source_folder, ui::Dialogs& dialogs,
                      ui::DiagnosticLog& log);

// How a run of the archiver ended.
struct ArchiverEnd {
  enum class Kind { kNotStarted, kEnded, kStopped };
  Kind kind = Kind::kNotStarted;
  int status = 0;  // the exit status when it ended (128 + signal after a signal)
};

// Starts COMMAND_LINE in the current folder with this process's environment,
// in a process group of its own that never outlives this process, and waits
// until it ends, yielding to the window's events meanwhile. When the user
// asks to stop (DIALOGS.stop_requested() after a yield), the whole group is
// ended.
ArchiverEnd run_and_wait(const ArchiveCommandLine& command_line, ui::Dialogs& dialogs);

}  // namespace disk

#pragma once
// --log: the diagnostic log of the window program, in the working folder.

#include "app/cli/terminal.h"
#include "ports/dialogs.h"
#include "ports/form_state.h"
#include "settings/diagnostic_log.h"

namespace cli {

inline constexpr const char* kLogFileName = "wparvix95.log";

// Opens (creates or empties) "wparvix95.log" in the working folder, sets
// `start_dir` and `logging`, and shows the "Logging into file: '" box. A log
// that cannot be opened is reported, and the run goes on without it.
void start_log(ui::FormState& form, ui::DiagnosticLog& log, ui::Dialogs& dialogs,
               Terminal& terminal);

}  // namespace cli

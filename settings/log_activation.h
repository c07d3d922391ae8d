#pragma once
// The start-up step that switches the diagnostic log on: any command-line
// argument, whatever it holds, opens the log for the whole run.

#include "ports/dialogs.h"
#include "ports/form_state.h"
#include "settings/diagnostic_log.h"

#include <string>
#include <vector>

namespace ui {

// Added to start_dir as it stands: a start_dir that ends in '\' gives two.
inline constexpr const char* kLogFileSuffix = "\\wparvix95.log";

std::string log_file_path(const std::string& start_dir);

// ARGUMENTS are the command line's arguments after the program's name. Runs
// after FORM.start_dir is set. With none, logging stays 0 and no file is
// touched. Otherwise the log file in start_dir is created or emptied,
// logging becomes 1 and the user is told where the log goes.
void activate_log(const std::vector<std::string>& arguments, FormState& form, DiagnosticLog& log,
                  Dialogs& dialogs);

}  // namespace ui

/*
 * Starts the diagnostic log, turning a failure to open it into notes on the terminal instead of an
 * exception. The form counts as logging only once the file is open.
 */
#include "app/cli/log_start.h"

#include "app/cli/host_paths.h"
#include "app/cli/tool_messages.h"
#include "app/cli/usage_error.h"
#include "platform/drive_map.h"
#include "platform/errors.h"

#include <optional>
#include <string>

namespace cli {

void start_log(ui::FormState& form, ui::DiagnosticLog& log, ui::Dialogs& dialogs,
               Terminal& terminal) {
  // Declared outside the try block so that the second handler can still name the file that failed
  // to open.
  std::string path;
  try {
    form.start_dir = dos_working_folder();
    path = platform::join_dos(form.start_dir, kLogFileName);
    log.open(path);
  } catch (const UsageError& error) {
    print_note(terminal, std::string("no log: ") + error.what());
    return;
  } catch (const platform::Error& error) {
    print_note(terminal, "no log '" + path + "': " + platform::error_box_text(error));
    return;
  }
  form.logging = 1;
  dialogs.message_box("Logging into file: '" + path + "'", ui::style::kOk, std::nullopt);
}

}  // namespace cli

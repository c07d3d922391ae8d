#include "settings/log_activation.h"

#include "platform/errors.h"

namespace ui {

std::string log_file_path(const std::string& start_dir) {
  return start_dir + kLogFileSuffix;
}

void activate_log(const std::vector<std::string>& arguments, FormState& form, DiagnosticLog& log,
                  Dialogs& dialogs) {
  form.logging = 0;
  if (arguments.empty()) return;

  const std::string path = log_file_path(form.start_dir);
  try {
    log.open(path);
  } catch (const platform::Error& error) {
    // A log that cannot be created (no write access, drive not ready, ...)
    // must not end the program: the run goes on without a log (logging
    // stays 0, so no writer touches channel 9), and the user is told why
    // instead of being shown where a log that does not exist would be.
    dialogs.message_box(
        "Cannot create the log file '" + path + "':\n" + platform::error_box_text(error),
        style::kExclamation, std::nullopt);
    return;
  }
  form.logging = 1;
  dialogs.message_box("Logging into file: '" + path + "'", style::kOk, std::nullopt);
}

}  // namespace ui

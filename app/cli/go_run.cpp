#include "app/cli/go_run.h"

#include "app/cli/log_start.h"
#include "app/cli/progress_line.h"
#include "app/cli/terminal_dialogs.h"
#include "app/cli/tool_messages.h"
#include "app/cli/window_setup.h"
#include "engine/go_command.h"
#include "platform/errors.h"
#include "ports/form_state.h"
#include "ports/headless_window.h"
#include "settings/diagnostic_log.h"

namespace cli {

int run_go(const CliRequest& request, Terminal& terminal) {
  ui::FormState form;
  ui::HeadlessWindow window;
  set_up_window(request, window, form);

  ProgressLine progress(terminal);
  // Nothing to draw without a terminal: the engine paints after every block.
  if (progress.enabled())
    window.on_progress = [&](float fraction) { progress.show(window.status, fraction); };
  TerminalDialogs dialogs(terminal, progress,
                          AnswerFlags{request.confirmations, request.erase_floppy, request.name});
  ui::DiagnosticLog log;
  if (request.log) start_log(form, log, dialogs, terminal);

  engine::Services services{form, window, dialogs, log};
  services.notice = [&](const std::string& text) {
    progress.clear();
    print_note(terminal, text);
  };
  engine::GoCommand command(services);
  command.run();
  progress.clear();

  if (log.is_open()) {
    try {
      log.close();
    } catch (const platform::Error&) {
      // Every line was flushed as it was written.
    }
  }
  return dialogs.outcome().exit_status();
}

}  // namespace cli

#include "app/cli/go_run.h"

#include "app/cli/exit_status.h"
#include "app/cli/terminal_dialogs.h"
#include "engine/go_command.h"
#include "platform/drive_map.h"
#include "platform/errors.h"
#include "platform/stop_signals.h"
#include "ports/form_state.h"
#include "ports/headless_window.h"
#include "settings/diagnostic_log.h"
#include "settings/settings_store.h"

#include <optional>
#include <string>

namespace cli {
namespace {

constexpr const char* kLogFileName = "wparvix95.log";

// Fills WINDOW (Split or Join, size, check marks, the source folder with the
// selected file, the destination folder) and FORM's `source_path` from
// REQUEST, its host paths mapped into the drive namespace.
void set_up_window(const CliRequest& request, ui::HeadlessWindow& window, ui::FormState& form) {
  // A click in the file list: its folder becomes the source folder.
  const std::string file = dos_path_for(request.file);
  window.source_directory = platform::dos_directory(file);
  window.file_directory.clear();
  window.selected = platform::dos_file_name(file);
  form.source_path = file;

  window.destination_directory = request.to ? dos_path_for(*request.to) : dos_working_folder();

  window.split = request.command == Command::kSplit;
  if (window.split) {
    const auto size = parse_size_argument(request.size);
    if (!size) throw UsageError("--size takes " + std::string(kSizeForms));
    window.size = size->option;
    window.size_box = size->box_text;
    window.raw_split = request.raw;
    window.delete_orig = request.delete_source;
    // The flag wins; without one, the window's saved "Checksum File".
    window.checksum_file = request.checksum.value_or(ui::flag_is_on(
        ui::get_setting(ui::kSettingsSection, ui::key::kChecksumFile, ui::kSettingsFile)));
  } else {
    window.delete_split = request.delete_pieces;
  }
}

// Opens (creates or empties) "wparvix95.log" in the working folder, sets
// `start_dir` and `logging`, and shows the "Logging into file: '" box. A log
// that cannot be opened is reported, and the run goes on without it.
void start_log(ui::FormState& form, ui::DiagnosticLog& log, ui::Dialogs& dialogs,
               Terminal& terminal) {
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

}  // namespace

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
  // From here on SIGINT, SIGTERM and SIGHUP stop the run as Stop does.
  platform::install_stop_signals();
  command.run();
  progress.clear();
  const int signal_number = platform::stop_signal();
  // A signal the run did not see at a yield (it came at a question, or as
  // the run ended) ended nothing halfway: the boxes above say how it ended.
  if (signal_number != 0 && !command.stopped_by_signal())
    print_note(terminal,
               platform::signal_name(signal_number) + " received; the run ended as said above.");

  if (log.is_open()) {
    try {
      log.close();
    } catch (const platform::Error&) {
      // Every line was flushed as it was written.
    }
  }
  if (signal_number != 0) return 128 + signal_number;
  return dialogs.outcome().exit_status();
}

}  // namespace cli

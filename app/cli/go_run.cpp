#include "app/cli/go_run.h"

#include "app/cli/exit_status.h"
#include "app/cli/terminal_dialogs.h"
#include "engine/go_command.h"
#include "formats/codepage.h"
#include "platform/drive_map.h"
#include "platform/errors.h"
#include "platform/stop_signals.h"
#include "ports/form_state.h"
#include "ports/headless_window.h"
#include "ports/run_request.h"
#include "settings/diagnostic_log.h"
#include "settings/recovery_setting.h"
#include "settings/settings_store.h"

#include <optional>
#include <string>

namespace cli {
namespace {

constexpr const char* kLogFileName = "wparvix95.log";

// The run REQUEST asks for (Split or Join, size, check marks, the source
// folder with the selected file, the destination folder), its host paths
// mapped into the drive namespace.
ui::RunRequest run_request_of(const CliRequest& request) {
  ui::RunRequest run;
  // As a click in the file list: its folder becomes the source folder.
  const std::string file = dos_path_for(request.file);
  run.source_dir = platform::dos_directory(file);
  run.file_list_dir = run.source_dir;
  run.selected_file = platform::dos_file_name(file);
  run.source_path = file;

  run.dest_dir = request.to ? dos_path_for(*request.to) : dos_working_folder();

  run.split = request.command == Command::kSplit;
  run.join = !run.split;
  if (run.split && !request.raw && !formats::is_utf8(run.selected_file)) {
    // The header record stores the name in the code page, read back as
    // UTF-8 or Windows-1252: other bytes would come back as other bytes.
    throw NameNotStorable("cannot split '" + request.file +
                          "': its name is not UTF-8, and the header record could not give "
                          "it back byte for byte; rename it");
  }
  if (run.split) {
    const auto size = parse_size_argument(request.size);
    if (!size) throw UsageError("--size takes " + std::string(kSizeForms));
    run.size_option = size->option;
    run.size_text = size->box_text;
    run.raw_split = request.raw;
    run.delete_orig = request.delete_source;
    // The flag wins; without one, the window's saved "Checksum File".
    run.checksum_file = request.checksum.value_or(ui::flag_is_on(
        ui::get_setting(ui::kSettingsSection, ui::key::kChecksumFile, ui::kSettingsFile)));
    run.recovery =
        request.recovery.value_or(ui::RecoveryAmount{ui::saved_recovery_percent(), true});
  } else {
    run.delete_split = request.delete_pieces;
  }
  return run;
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
    if (const std::string step = platform::error_step_text(error); !step.empty())
      print_note(terminal, step);
    return;
  }
  form.logging = 1;
  dialogs.message_box("Logging into file: '" + path + "'", ui::style::kOk, std::nullopt);
}

}  // namespace

int run_go(const CliRequest& request, Terminal& terminal) {
  const ui::RunRequest run = run_request_of(request);
  ui::FormState form;
  form.source_path = run.source_path;
  ui::HeadlessWindow window;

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
  command.run(run);
  progress.clear();
  if (dialogs.name_unused())
    print_note(terminal, "--name was not used: the set's header record names the rebuilt file");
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

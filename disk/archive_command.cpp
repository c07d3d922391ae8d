#include "disk/archive_command.h"

#include "platform/current_dir.h"
#include "platform/drive_map.h"
#include "platform/errors.h"
#include "platform/process.h"
#include "window/settings_store.h"

#include <filesystem>

namespace disk {

namespace {

constexpr const char* kEditPrompt =
    "Enter in the Archive command. ('#' = new filename) (example: 'pkzip.exe -rp # *.*')";
constexpr const char* kNoCommandText = "Go to 'settings' and define an Archive command.";
constexpr const char* kNotAFileNameText = "ERROR! - Please just enter a file name.";
constexpr const char* kNameBoxTitle = "Parvix for Win95";

std::string stored_command() {
  return ui::get_setting(ui::kSettingsSection, ui::key::kArchiveCmd, ui::kSettingsFile);
}

std::string name_prompt(const ui::WindowPort& window) {
  return "Ready to archive directory \"" + window.source_dir() +
         "\".  Enter new archive file to be created.";
}

// True when anything, even a dangling link, bears NAME in the current folder,
// where the archiver will write.
bool exists_in_current_folder(const std::string& name) {
  const auto host = platform::host_path(platform::join_dos(platform::current_directory(), name));
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(host, ec));
}

// The new archive's name, asked until it is a bare name of no existing file;
// the empty text when the user gives none.
std::string ask_archive_name(const ui::WindowPort& window, ui::Dialogs& dialogs) {
  for (;;) {
    std::string name = dialogs.input_box(name_prompt(window), "Archive Filename", "");
    if (name.empty()) return name;
    // "/" would name a file elsewhere just as "\" would.
    if (name.find_first_of("\\/") != std::string::npos) {
      dialogs.message_box(kNotAFileNameText, ui::style::kCritical, kNameBoxTitle);
      continue;
    }
    // A failed archiver would leave an old file of that name in place, and
    // the split would take it for the new archive.
    if (exists_in_current_folder(name)) {
      dialogs.message_box("File '" + name + "' already exists.", ui::style::kCritical,
                          kNameBoxTitle);
      continue;
    }
    return name;
  }
}

}  // namespace

void edit_archive_command(ui::Dialogs& dialogs) {
  const std::string answer = dialogs.input_box(kEditPrompt, "Archive Command", stored_command());
  // An empty answer is Cancel: the stored command cannot be cleared here.
  if (!answer.empty())
    ui::put_setting(ui::kSettingsSection, ui::key::kArchiveCmd, answer, ui::kSettingsFile);
}

void zip_files(ui::FormState& form, const ui::WindowPort& window, ui::Dialogs& dialogs,
               ui::DiagnosticLog& log) {
  const std::string command = stored_command();
  if (command.empty()) {
    dialogs.message_box(kNoCommandText, ui::style::kCritical, "Error!");
    return;
  }
  const CommandTemplate parts = split_template(command);
  // A template that can never run is said so before anything is asked or run.
  if (const std::string refused = template_refusal(parts); !refused.empty()) {
    dialogs.message_box(refused, ui::style::kCritical, "Error!");
    if (form.logging == 1) log.write_line(refused);
    return;
  }

  const std::string name = ask_archive_name(window, dialogs);
  if (name.empty()) return;
  if (form.logging == 1) log.write_line("Archive file entered is: " + name);

  const ArchiveCommandLine line = build_command_line(parts, name);
  if (form.logging == 1) log.write_line("Running: " + line.text);
  run_and_wait(line);

  form.source_path = name;
  form.source_name = name;
}

void run_and_wait(const ArchiveCommandLine& command_line) {
  // Words that cannot be expanded start nothing, like a program not found;
  // the split's probe then finds no archive and says so.
  if (command_line.argv.empty()) return;
  try {
    platform::run_and_wait(command_line.argv);
  } catch (const platform::Error&) {
    // A start that fails is not reported here, for the same reason.
  }
}

}  // namespace disk

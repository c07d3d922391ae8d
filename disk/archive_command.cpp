#include "disk/archive_command.h"

#include "formats/codepage.h"
#include "platform/current_dir.h"
#include "platform/drive_map.h"
#include "platform/errors.h"
#include "platform/folder_names.h"
#include "platform/process_group.h"
#include "settings/settings_store.h"

#include <chrono>
#include <filesystem>

namespace disk {

namespace {

constexpr const char* kEditPrompt =
    "Enter in the Archive command. ('#' = new filename) (example: 'pkzip.exe -rp # *.*')";
constexpr const char* kNoCommandText = "Go to 'settings' and define an Archive command.";
constexpr const char* kNotAFileNameText = "ERROR! - Please just enter a file name.";
constexpr const char* kNameBoxTitle = "Parvix for Win95";

// How long one look at the archiver waits before the window's events get a turn.
constexpr std::chrono::milliseconds kWaitSlice{20};

std::string stored_command() {
  return ui::get_setting(ui::kSettingsSection, ui::key::kArchiveCmd, ui::kSettingsFile);
}

std::string name_prompt(const std::string& source_folder) {
  return "Ready to archive directory \"" + source_folder +
         "\".  Enter new archive file to be created.";
}

// True when anything, even a dangling link, bears NAME in the current folder,
// where the archiver will write.
bool exists_in_current_folder(const std::string& name) {
  const auto host = platform::host_path(platform::join_dos(platform::current_directory(), name));
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(host, ec));
}

// An entry of the current folder named NAME plus one extension ("backup.zip"
// for "backup"): an archiver that adds its own extension would update it.
std::optional<std::string> completed_name_in_current_folder(const std::string& name) {
  const auto names = platform::folder_names(platform::current_directory());
  if (!names) return std::nullopt;
  const std::string stem = name + ".";
  for (const std::string& entry : *names) {
    if (entry.size() > stem.size() && entry.starts_with(stem) &&
        entry.find('.', stem.size()) == std::string::npos)
      return entry;
  }
  return std::nullopt;
}

void refuse_existing(ui::Dialogs& dialogs, const std::string& name) {
  dialogs.message_box("File '" + name + "' already exists.", ui::style::kCritical, kNameBoxTitle);
}

// The new archive's name, asked until it is a bare name of no existing file;
// the empty text when the user gives none.
std::string ask_archive_name(const std::string& source_folder, ui::Dialogs& dialogs) {
  for (;;) {
    std::string name = dialogs.input_box(name_prompt(source_folder), "Archive Filename", "");
    if (name.empty()) return name;
    // "/" would name a file elsewhere just as "\" would.
    if (name.find_first_of("\\/") != std::string::npos) {
      dialogs.message_box(kNotAFileNameText, ui::style::kCritical, kNameBoxTitle);
      continue;
    }
    // A failed archiver would leave an old file of that name in place, and
    // the split would take it for the new archive.
    if (exists_in_current_folder(name)) {
      refuse_existing(dialogs, name);
      continue;
    }
    if (const auto completed = completed_name_in_current_folder(name)) {
      refuse_existing(dialogs, *completed);
      continue;
    }
    return name;
  }
}

}  // namespace

void edit_archive_command(ui::Dialogs& dialogs) {
  std::string shown = stored_command();
  for (;;) {
    const std::string answer = dialogs.input_box(kEditPrompt, "Archive Command", shown);
    // An empty answer is Cancel: the stored command cannot be cleared here.
    if (answer.empty()) return;
    if (ui::fits_setting(answer)) {
      ui::put_setting(ui::kSettingsSection, ui::key::kArchiveCmd, answer, ui::kSettingsFile);
      return;
    }
    // Stored cut, the command would run without its last words.
    dialogs.message_box(
        "The archive command can be at most " + std::to_string(ui::kSettingValueLimit) +
            " characters long; this one has " + std::to_string(formats::to_ansi(answer).size()) +
            ". Nothing was stored.",
        ui::style::kCritical, std::string("Archive Command"));
    shown = answer;
  }
}

std::string zip_files(ui::FormState& form, const std::string& source_folder, ui::Dialogs& dialogs,
                      ui::DiagnosticLog& log) {
  const std::string command = stored_command();
  if (command.empty()) {
    dialogs.message_box(kNoCommandText, ui::style::kCritical, "Error!");
    return "";
  }
  const CommandTemplate parts = split_template(command);
  // A template that can never run is said so before anything is asked or run.
  if (const std::string refused = template_refusal(parts); !refused.empty()) {
    dialogs.message_box(refused, ui::style::kCritical, "Error!");
    if (form.logging == 1) log.write_line(refused);
    return "";
  }

  const std::string name = ask_archive_name(source_folder, dialogs);
  if (name.empty()) return "";
  if (form.logging == 1) log.write_line("Archive file entered is: " + name);

  const ArchiveCommandLine line = build_command_line(parts, name);
  if (form.logging == 1) log.write_line("Running: " + line.text);
  const ArchiverEnd end = run_and_wait(line, dialogs);
  if (end.kind == ArchiverEnd::Kind::kStopped) {
    if (form.logging == 1) log.write_line("Archive command stopped.");
    return "";
  }
  if (end.kind == ArchiverEnd::Kind::kEnded && end.status != 0) {
    const std::string status = std::to_string(end.status);
    if (form.logging == 1) log.write_line("Archive command exit status: " + status);
    dialogs.message_box("The archive command for '" + name + "' ended with exit status " + status +
                            ". Nothing was split.",
                        ui::style::kCritical, "Error!");
    return "";
  }

  form.source_path = name;
  form.source_name = name;
  return name;
}

ArchiverEnd run_and_wait(const ArchiveCommandLine& command_line, ui::Dialogs& dialogs) {
  // Words that cannot be expanded start nothing, like a program not found;
  // the split's probe then finds no archive and says so.
  if (command_line.argv.empty()) return {};
  try {
    platform::GroupedProcess archiver(command_line.argv);
    for (;;) {
      if (const auto status = archiver.wait_for_end(kWaitSlice))
        return {ArchiverEnd::Kind::kEnded, *status};
      dialogs.yield_to_events();
      if (dialogs.stop_requested()) {
        archiver.end_group();
        return {ArchiverEnd::Kind::kStopped, 0};
      }
    }
  } catch (const platform::Error&) {
    // A start that fails is not reported here, for the same reason.
    return {};
  }
}

}  // namespace disk

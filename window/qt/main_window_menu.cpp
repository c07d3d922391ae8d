// Form1's menu and Exit: the three option toggles, Help, About, Exit and the
// title-bar close.

#include "platform/drive_map.h"
#include "platform/errors.h"
#include "platform/process.h"
#include "window/qt/directory_list.h"
#include "window/qt/main_window.h"
#include "window/settings_store.h"

#include <QAction>
#include <QCloseEvent>

namespace ui {
namespace {

// Shown when the help viewer cannot be started.
std::string short_help_text() {
  // The actual drives folder goes into the text twice, so the ln example can be copied as it
  // stands; the single quotes keep a path with spaces in one piece.
  const std::string drives = (platform::parvix_home() / "drives").string();
  return "Split cuts the file selected on the left into numbered pieces (name.001, "
         "name.002, ...) of the chosen size in the destination folder on the right. "
         "Without a selected file it first packs the source folder with the archive "
         "command and splits the archive.\n\n"
         "Join: choose Join, select the .001 piece on the left and the folder for the "
         "rebuilt file on the right, then press Go!.\n\n"
         "Drives: each drive letter is a link in $PARVIX_HOME/drives (here " +
         drives +
         ") to a folder, \"c:\" to / by default. Add one with\n"
         "    ln -s /media/usb '" +
         drives +
         "/e:'\n\n"
         "Archive Command (Settings menu): '#' stands for the new archive's name. "
         "A working command:\n"
         "    zip -r # .";
}

}  // namespace

void Form1::toggle_option(QAction* item, const char* key) {
  // The item has already flipped its check mark; the new state is stored at once.
  put_setting(kSettingsSection, key, item->isChecked() ? "True" : "False", kSettingsFile);
}

// During a run, Exit only asks for a stop and passes kExitSteps as what is to follow; with no run,
// the same steps are taken at once.
void Form1::exit_program() {
  if (run_in_progress_) return ask_to_stop_run(AfterRun::kExitSteps);
  exit_steps();
}

void Form1::exit_steps() {
  if (form_.logging == 1) {
    // A log that fails to close must not keep the folders below from being stored, so a
    // platform::Error ends here.
    try {
      log_.close();
    } catch (const platform::Error&) {
    }
  }
  put_setting(kSettingsSection, key::kSrcDir, c_.Dir1->path(), kSettingsFile);
  put_setting(kSettingsSection, key::kDestDir, c_.Dir2->path(), kSettingsFile);
  // Last, because both folders have to be stored before the process ends.
  end_process_();
}

void Form1::closeEvent(QCloseEvent* event) {
  if (run_in_progress_) {
    // The window stays until the run has ended.
    event->ignore();
    return ask_to_stop_run(AfterRun::kEndProcess);
  }
  event->accept();
  // Unlike exit_steps, this path ends the process without closing the log or storing the two
  // folders.
  end_process_();
}

void Form1::help() {
  // The help viewer is tried first; the built-in text appears only when start_detached throws
  // platform::Error.
  try {
    platform::start_detached({"winhelp.exe", form_.start_dir + "\\wparvx95.hlp"});
  } catch (const platform::Error&) {
    dialogs_.message_box(short_help_text(), style::kInformation, std::string("Parvix Help"));
  }
}

void Form1::about() {
  // No title is passed, and QtDialogs then shows kApplicationTitle.
  dialogs_.message_box("Parvix for Windows 95 - ver. " + form_.version + "\n" +
                           "Splits large files into pieces and joins them back." + "\n\n" +
                           "The Parvix authors" + "\n\n",
                       style::kInformation, std::nullopt);
}

}  // namespace ui

// Form1's menu and Exit: the three option toggles, Help, About, Exit and the
// title-bar close.

#include "platform/drive_map.h"
#include "platform/errors.h"
#include "platform/process.h"
#include "settings/settings_store.h"
#include "window/directory_list.h"
#include "window/main_window.h"

#include <QAction>
#include <QCloseEvent>

#include <string_view>

namespace ui {
namespace {

// TEXT with a word joiner (U+2060) between its characters, so that no line
// break falls inside a name or a path when the box wraps its lines.
std::string unbroken(std::string_view text) {
  constexpr std::string_view kWordJoiner = "\u2060";
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool starts_character = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (i > 0 && starts_character) out += kWordJoiner;
    out += text[i];
  }
  return out;
}

// Shown when the help viewer cannot be started.
std::string short_help_text() {
  const std::string drives = (platform::parvix_home() / "drives").string();
  return "Split: select a file on the left and a folder on the right, choose a size, press "
         "Go!. The pieces are named " +
         unbroken("name.001") + ", " + unbroken("name.002") +
         ", ... With no file selected, the folder is first packed by the Archive Command "
         "(Settings menu; # is the archive's name), e.g.\n" +
         unbroken("zip -r # .") + "\n\nJoin: choose Join, select the " + unbroken(".001") +
         " file and a folder, press Go!.\n\nDrives are links in " +
         unbroken("$PARVIX_HOME/drives") + ", here\n" + unbroken(drives) + "\nTo add drive " +
         unbroken("e:") + ", type\n" + unbroken("ln -s /media/usb '" + drives + "/e:'");
}

}  // namespace

void Form1::toggle_option(QAction* item, const char* key) {
  // The item has already flipped its check mark; the new state is stored at once.
  put_setting(kSettingsSection, key, item->isChecked() ? "True" : "False", kSettingsFile);
}

void Form1::exit_program() {
  if (run_in_progress_) return ask_to_stop_run(AfterRun::kExitSteps);
  exit_steps();
}

void Form1::exit_steps() {
  if (form_.logging == 1) {
    try {
      log_.close();
    } catch (const platform::Error&) {
    }
  }
  put_setting(kSettingsSection, key::kSrcDir, c_.Dir1->path(), kSettingsFile);
  put_setting(kSettingsSection, key::kDestDir, c_.Dir2->path(), kSettingsFile);
  end_process_();
}

void Form1::closeEvent(QCloseEvent* event) {
  if (run_in_progress_) {
    // The window stays until the run has ended.
    event->ignore();
    return ask_to_stop_run(AfterRun::kEndProcess);
  }
  event->accept();
  end_process_();
}

void Form1::help() {
  try {
    platform::start_detached({"winhelp.exe", form_.start_dir + "\\wparvx95.hlp"});
  } catch (const platform::Error&) {
    dialogs_.message_box(short_help_text(), style::kInformation, std::string("Parvix Help"));
  }
}

void Form1::about() {
  dialogs_.message_box("Parvix for Windows 95 - ver. " + form_.version + "\n" +
                           "Splits large files into pieces and joins them back." + "\n\n" +
                           "The Parvix authors" + "\n\n",
                       style::kInformation, std::nullopt);
}

}  // namespace ui

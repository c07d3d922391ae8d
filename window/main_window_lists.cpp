// Form1's list handlers: the drive changes with their fall-back to "c:\",
// the source directory change and the file selection.

#include "formats/number_text.h"
#include "platform/channels.h"
#include "platform/current_dir.h"
#include "platform/drive_map.h"
#include "platform/errors.h"
#include "window/directory_list.h"
#include "window/drive_list.h"
#include "window/file_list.h"
#include "window/main_window.h"

#include <QLabel>
#include <QSignalBlocker>

namespace ui {
namespace {

constexpr const char* kFallBackPath = "c:\\";
constexpr const char* kFileErrorTitle = "File Error";

std::string folder_error_text(const std::string& path, const platform::Error& error) {
  return "The folder " + path + " cannot be opened.\n" + platform::error_box_text(error);
}

}  // namespace

void Form1::show_drive_not_ready() {
  dialogs_.message_box("ERROR: drive not ready.", style::kCritical, std::string(kFileErrorTitle));
}

Form1::SideLists Form1::lists_of(Side side) {
  if (side == Side::kSource) return {c_.Drive1, c_.Dir1, source_falling_back_};
  return {c_.Drive2, c_.Dir2, destination_falling_back_};
}

// Both lists of SIDE to "c:\", each running its own change handling.
void Form1::fall_back(Side side) {
  const SideLists lists = lists_of(side);
  // "c:\" is the last place to go. Where it cannot be shown either (no drive
  // c:, or c: not ready) the list keeps what it shows, and nothing more is
  // said: the handler that fell back has shown its box already.
  const auto last_resort = [](auto&& step) {
    try {
      step();
    } catch (const platform::Error&) {
    }
  };
  lists.falling_back = true;
  last_resort([&] { lists.drive->set_drive(kFallBackPath); });
  last_resort([&] { lists.directory->set_path(kFallBackPath); });
  lists.falling_back = false;
}

void Form1::source_drive_changed() {
  // One box and one fall-back per choice: inside a fall-back (c: itself not
  // ready) or after one, a failing step is passed over.
  bool fell_back = false;
  const auto guarded = [&](auto&& step) {
    try {
      step();
    } catch (const platform::Error&) {
      if (source_falling_back_ || fell_back) return;
      fell_back = true;
      show_drive_not_ready();
      fall_back(Side::kSource);
    }
  };
  guarded([&] { c_.Dir1->set_path(c_.Drive1->drive()); });
  c_.Label4->clear();
  form_.source_path.clear();
  // A fall-back to the folder already shown reads no list again: the file
  // list must not go on showing a selection.
  c_.File1->clearSelection();
  guarded([&] { platform::set_current_drive(c_.Drive1->letter()); });
}

void Form1::destination_drive_changed() {
  try {
    // Start-up sets Dir2 to the saved folder before it sets Drive2: a list
    // already on the chosen drive keeps its folder.
    const std::string shown = c_.Dir2->path();
    if (shown.empty() || shown[0] != c_.Drive2->letter()) c_.Dir2->set_path(c_.Drive2->drive());
  } catch (const platform::Error&) {
    if (destination_falling_back_) return;
    show_drive_not_ready();
    fall_back(Side::kDestination);
  }
}

void Form1::source_directory_changed() {
  const std::string path = c_.Dir1->path();
  const std::string previous = c_.File1->directory();
  c_.Label4->clear();
  try {
    c_.File1->set_directory(path);
    form_.source_path.clear();
    platform::change_directory(path);
  } catch (const platform::Error& error) {
    // Whatever the file list still shows, no file is selected any more.
    form_.source_path.clear();
    c_.File1->clearSelection();
    // The lists go back to the folder they showed, which stays current.
    if (!previous.empty()) {
      const QSignalBlocker quiet(c_.Dir1);
      try {
        c_.Dir1->set_path(previous);
        c_.File1->set_directory(previous);
      } catch (const platform::Error&) {
        // The folder shown before cannot be read now either: the lists keep
        // what they show, and the box below names the folder that failed.
      }
    }
    dialogs_.message_box(folder_error_text(path, error), style::kCritical,
                         std::string(kFileErrorTitle));
  }
  watch_shown_folders();
}

void Form1::directory_open_failed(const QString& path, int error_number) {
  dialogs_.message_box(folder_error_text(path.toStdString(), platform::Error(error_number)),
                       style::kCritical, std::string(kFileErrorTitle));
}

void Form1::file_clicked() {
  const std::string name = c_.File1->selected_name();
  if (name.empty()) {  // the choice taken back (Ctrl+Space, Ctrl+click)
    c_.Label4->clear();
    form_.source_path.clear();
    return;
  }
  form_.source_path = platform::join_dos(c_.File1->directory(), name);
  try {
    const std::int64_t length = platform::file_length(form_.source_path);
    c_.Label4->setText(QString::fromStdString(formats::grouped(length)));
  } catch (const platform::Error&) {
    // Removed after the list was read: nothing is selected any more.
    c_.Label4->clear();
    form_.source_path.clear();
    c_.File1->refresh();
  }
}

}  // namespace ui

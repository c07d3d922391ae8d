// Form1's start-up: the fifteen steps before the window is first shown, with
// the settings they load and the fall-backs of the two directory restores.

#include "parvix_version.h"
#include "platform/current_dir.h"
#include "platform/errors.h"
#include "settings/log_activation.h"
#include "settings/settings_store.h"
#include "window/directory_list.h"
#include "window/drive_list.h"
#include "window/file_list.h"
#include "window/main_window.h"
#include "window/progress_box.h"

#include <QAction>
#include <QEvent>
#include <QLayout>
#include <QRadioButton>
#include <QScreen>

#include <cmath>

namespace ui {
namespace {

std::string stored(const char* key) {
  return get_setting(kSettingsSection, key, kSettingsFile);
}

}  // namespace

QPoint startup_position(const QSize& screen, const QSize& window) {
  const double top = (screen.height() * 0.85) / 2 - window.height() / 2.0;
  const double left = screen.width() / 2.0 - window.width() / 2.0;
  return QPoint(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)));
}

void Form1::load(const std::vector<std::string>& arguments) {
  c_.Option5->click();
  c_.Option2->click();
  try {
    form_.start_dir = platform::current_directory();
  } catch (const platform::Error&) {
    form_.start_dir = "c:\\";
  }
  c_.File1->set_pattern("*.*");
  form_.version = parvix::kVersion;
  activate_log(arguments, form_, log_, dialogs_);
  load_flags();
  setWindowTitle(QString::fromStdString("Parvix for Windows 95 - ver. " + form_.version));
  restore_directory(Side::kSource);
  restore_directory(Side::kDestination);

  // The destination restore's fall-back also covers the steps after it.
  const auto covered = [this](auto&& step) {
    try {
      step();
    } catch (const std::exception&) {
      fall_back(Side::kDestination);
    }
  };
  covered([this] { dialogs_.set_screen_pointer(Pointer::kHourglass); });
  covered([this] { place_on_screen(); });
  covered([this] { dialogs_.set_screen_pointer(Pointer::kDefault); });
  covered([this] { ui::show_progress(*c_.picStatus, 0.0f, true); });
  // The keys start where the Tab order starts: the source drive.
  c_.Drive1->setFocus(Qt::OtherFocusReason);
}

void Form1::load_flags() {
  const std::pair<QAction*, const char*> flags[] = {
      {c_.delete_orig, key::kDelOrig},
      {c_.delete_split, key::kDelSplit},
      {c_.raw_split, key::kRawSplit},
      {c_.checksum_file, key::kChecksumFile},
  };
  for (const auto& [item, key] : flags) {
    const std::string value = stored(key);
    item->setChecked(!value.empty() && flag_is_on(value));
  }
}

// The folder SIDE showed when the program last ended; a step that fails
// falls back to "c:\".
void Form1::restore_directory(Side side) {
  const std::string value = stored(side == Side::kSource ? key::kSrcDir : key::kDestDir);
  if (value.empty()) return;  // first start: the lists stay on the start folder
  const SideLists lists = lists_of(side);
  const auto step = [&](auto&& action) {
    try {
      action();
    } catch (const platform::Error&) {
      fall_back(side);
    }
  };
  step([&] { lists.directory->set_path(value); });
  step([&] { lists.drive->set_drive(value.substr(0, 2)); });
  if (side == Side::kSource) return;
  // The destination lists are read once more: a folder that cannot be read
  // falls back as well.
  step([&] {
    if (!lists.directory->refresh()) throw platform::Error(platform::err::kPathNotFound);
  });
  step([&] { lists.drive->refresh(); });
}

void Form1::place_on_screen() {
  layout()->activate();  // the window's fixed size, before it is first shown
  // The native window, so that its frame is known where the platform knows
  // it before the window is shown.
  winId();
  centre_by_outer_size();
  // A window manager may add its frame only once the window is shown.
  centred_outer_size_ = frameGeometry().size();
}

void Form1::centre_by_outer_size() {
  const QScreen* shown_on = screen();
  if (!shown_on) return;
  move(startup_position(shown_on->geometry().size(), frameGeometry().size()));
}

bool Form1::event(QEvent* event) {
  const bool handled = QMainWindow::event(event);
  // Centred again, once, when the frame grows the outer size after the
  // window is first shown; a window the user has moved since stays.
  if (centred_outer_size_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
    const QSize outer = frameGeometry().size();
    if (outer != *centred_outer_size_) {
      centred_outer_size_.reset();
      centre_by_outer_size();
    }
  }
  if (event->type() == QEvent::MouseButtonPress ||
      event->type() == QEvent::NonClientAreaMouseButtonPress)
    centred_outer_size_.reset();
  return handled;
}

}  // namespace ui

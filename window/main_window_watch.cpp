// Form1's lists follow the disk: the folders they show and the drives
// folder are watched, and a change made by any program re-reads the lists,
// keeping the selection and the scroll position where the selected entry is
// still there. F5 re-reads them at once.

#include "platform/drive_map.h"
#include "platform/errors.h"
#include "window/directory_list.h"
#include "window/drive_list.h"
#include "window/file_list.h"
#include "window/main_window.h"

#include <QFileSystemWatcher>
#include <QLabel>
#include <QShortcut>
#include <QTimer>

#include <filesystem>
#include <system_error>

namespace ui {
namespace {

// A burst of changes (a program writing many files) is read once.
constexpr int kSettleMilliseconds = 50;

QString watched_path(const std::filesystem::path& folder) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return {};
  return QString::fromStdString(folder.string());
}

}  // namespace

void Form1::watch_the_disk() {
  watcher_ = new QFileSystemWatcher(this);
  reread_timer_ = new QTimer(this);
  reread_timer_->setSingleShot(true);
  reread_timer_->setInterval(kSettleMilliseconds);
  connect(watcher_, &QFileSystemWatcher::directoryChanged, reread_timer_,
          qOverload<>(&QTimer::start));
  connect(reread_timer_, &QTimer::timeout, this, &Form1::reread_lists_keeping_place);
  auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
  connect(f5, &QShortcut::activated, this, &Form1::reread_lists_keeping_place);
  connect(c_.Dir2, &DirectoryList::pathChanged, this, &Form1::watch_shown_folders);
  watch_shown_folders();
}

void Form1::watch_shown_folders() {
  if (!watcher_) return;
  QStringList wanted;
  for (const std::string& dos : {c_.Dir1->path(), c_.File1->directory(), c_.Dir2->path()}) {
    if (dos.empty()) continue;
    try {
      wanted << watched_path(platform::host_path(dos));
    } catch (const platform::Error&) {
      // A drive that is not ready has nothing to watch.
    }
  }
  wanted << watched_path(platform::parvix_home() / "drives");
  wanted.removeAll(QString());
  wanted.removeDuplicates();
  const QStringList watched = watcher_->directories();
  for (const QString& path : watched)
    if (!wanted.contains(path)) watcher_->removePath(path);
  for (const QString& path : wanted)
    if (!watched.contains(path)) watcher_->addPath(path);
}

void Form1::reread_lists_keeping_place() {
  const bool file_selected = !c_.File1->selected_name().empty();
  // The drive lists keep their letters and run no change handling.
  c_.Drive1->refresh();
  c_.Drive2->refresh();
  c_.Dir1->reread_keeping_place();
  c_.File1->reread_keeping_place();
  c_.Dir2->reread_keeping_place();
  if (file_selected && c_.File1->selected_name().empty()) {
    // The selected file has gone: nothing is selected any more.
    c_.Label4->clear();
    form_.source_path.clear();
  }
  watch_shown_folders();
}

}  // namespace ui

#include "window/file_list.h"

#include "platform/errors.h"
#include "window/focus_look.h"
#include "window/folder_entries.h"

#include <QKeyEvent>
#include <QScrollBar>

namespace ui {

FileList::FileList(QWidget* parent) : QListWidget(parent) {
  show_focus_clearly(*this);
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(this, &QListWidget::itemClicked, this, &FileList::fileClicked);
}

void FileList::set_directory(const std::string& dos_path) {
  const auto files = folder_entries(dos_path, EntryKind::kFile);
  directory_ = dos_path;
  fill(files, "");
}

void FileList::set_pattern(const std::string& pattern) {
  pattern_ = pattern;
  try {
    show_files(selected_name());
  } catch (const platform::Error&) {
    // The folder has gone: the list keeps what it showed.
  }
}

bool FileList::refresh() {
  try {
    show_files("");
    return true;
  } catch (const platform::Error&) {
    return false;
  }
}

bool FileList::reread_keeping_place() {
  const std::string selected = selected_name();
  const int scrolled = verticalScrollBar()->value();
  try {
    show_files(selected);
  } catch (const platform::Error&) {
    return false;
  }
  if (!selected.empty() && selected_name() == selected) {
    executeDelayedItemsLayout();  // the scroll range of the new lines
    verticalScrollBar()->setValue(scrolled);
  }
  return true;
}

void FileList::show_files(const std::string& keep_selected) {
  if (directory_.empty()) return;
  fill(folder_entries(directory_, EntryKind::kFile), keep_selected);
}

void FileList::fill(const std::vector<std::string>& files, const std::string& keep_selected) {
  clear();
  for (const auto& name : files) {
    if (!matches_pattern(name, pattern_)) continue;
    addItem(QString::fromStdString(name));
    if (name == keep_selected) setCurrentRow(count() - 1);
  }
}

std::string FileList::selected_name() const {
  const auto selected = selectedItems();
  return selected.isEmpty() ? std::string() : selected.front()->text().toStdString();
}

void FileList::keyPressEvent(QKeyEvent* event) {
  // A double-click adds nothing to a click: Enter has nothing to do here.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->ignore();
    return;
  }
  const std::string before = selected_name();
  QListWidget::keyPressEvent(event);
  const bool taken_back = event->modifiers().testFlag(Qt::ControlModifier) &&
                          selectedItems().isEmpty() && !before.empty();
  if (!taken_back) select_current();
  const bool space = event->key() == Qt::Key_Space && currentItem();
  if (taken_back || space || selected_name() != before) emit fileClicked();
}

void FileList::focusInEvent(QFocusEvent* event) {
  // From the keyboard the list makes its first line current when none is.
  QListWidget::focusInEvent(event);
  viewport()->update();
  // Only a move of the user's own with the keyboard chooses: the click
  // chooses for itself, and the window coming back to the front chooses
  // nothing (a run's end may have taken the choice back meanwhile).
  const Qt::FocusReason reason = event->reason();
  if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason &&
      reason != Qt::ShortcutFocusReason)
    return;
  const std::string before = selected_name();
  select_current();
  if (selected_name() != before) emit fileClicked();
}

void FileList::focusOutEvent(QFocusEvent* event) {
  QListWidget::focusOutEvent(event);
  viewport()->update();
}

void FileList::select_current() {
  QListWidgetItem* current = currentItem();
  if (current && !current->isSelected()) current->setSelected(true);
}

void FileList::paintEvent(QPaintEvent* event) {
  QListWidget::paintEvent(event);
  paint_focus_outline(*this);
}

}  // namespace ui

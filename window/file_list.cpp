#include "window/file_list.h"

#include "platform/errors.h"
#include "window/folder_entries.h"

#include <QKeyEvent>
#include <QScrollBar>

namespace ui {

FileList::FileList(QWidget* parent) : QListWidget(parent) {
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
  const int before = currentRow();
  QListWidget::keyPressEvent(event);
  if (currentRow() != before && currentItem() && currentItem()->isSelected()) emit fileClicked();
}

}  // namespace ui

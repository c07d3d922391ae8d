/*
 * Shows one branch of a drive's folder tree: the chain from the root to the current path, then
 * that folder's subfolders. Reading and showing are kept apart: set_path and refresh read the disk
 * first and only then call show_folder, the one place that replaces path_ and the lines, so a
 * failed read leaves both untouched. Each line carries its full DOS path as item data. Activating
 * a line sends that path back through open_line to set_path, and reread_keeping_place uses it to
 * find the selected line again after a rebuild.
 */
#include "window/directory_list.h"

#include "platform/channels.h"
#include "platform/current_dir.h"
#include "platform/drive_map.h"
#include "platform/errors.h"
#include "window/focus_look.h"
#include "window/folder_entries.h"

#include <QScrollBar>
#include <QStyle>

#include <cctype>

namespace ui {
namespace {

constexpr int kPathRole = Qt::UserRole;

// "d:" or a drive list's text "d: [label]"; not "d:\x" nor "d:x".
bool is_drive_text(const std::string& text) {
  return text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
         (text.size() == 2 || text[2] == ' ');
}

// An unmapped letter and a mapped drive that is not ready raise different errors, so the mapping
// is tested first.
std::string current_directory_of_drive(char letter) {
  if (!platform::drive_target(letter)) throw platform::Error(platform::err::kDeviceUnavailable);
  if (!platform::drive_ready(letter)) throw platform::Error(platform::err::kDiskNotReady);
  std::string directory = platform::current_directory(letter);
  // A current directory removed meanwhile leaves the drive's root.
  if (!platform::directory_exists(directory)) directory = std::string{letter, ':', '\\'};
  return directory;
}

}  // namespace

// The path must start with its three-character root. For "c:\data\sub" the first search starts at
// index 3 and stops at 7, which gives "c:\data"; the next finds nothing, so substr takes the whole
// path and the loop ends. For "c:\" the root is already as long as the path and the loop body does
// not run.
std::vector<std::string> dos_path_chain(const std::string& dos_path) {
  std::vector<std::string> chain{dos_path.substr(0, 3)};
  for (std::size_t next = dos_path.find('\\', 3); chain.back().size() < dos_path.size();
       next = dos_path.find('\\', next + 1)) {
    chain.push_back(dos_path.substr(0, next));
    if (next == std::string::npos) break;
  }
  return chain;
}

DirectoryList::DirectoryList(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setExpandsOnDoubleClick(false);
  setIndentation(10);
  show_focus_clearly(*this);
  connect(this, &QTreeWidget::itemActivated, this, &DirectoryList::open_line);
}

void DirectoryList::set_path(const std::string& path_or_drive) {
  const std::string path = is_drive_text(path_or_drive)
                               ? current_directory_of_drive(static_cast<char>(
                                     std::tolower(static_cast<unsigned char>(path_or_drive[0]))))
                               : platform::resolve_path(path_or_drive);
  // Read before anything is replaced: a throw here leaves the list and path_ alone.
  const auto subfolders = folder_entries(path, EntryKind::kFolder);
  // Compared now because show_folder overwrites path_. The signal goes out last, so its receivers
  // find the new path and lines in place.
  const bool is_new = path != path_;
  show_folder(path, subfolders);
  if (is_new) emit pathChanged();
}

bool DirectoryList::refresh() {
  if (path_.empty()) return false;
  try {
    show_folder(path_, folder_entries(path_, EntryKind::kFolder));
    return true;
  } catch (const platform::Error&) {
    return false;
  }
}

bool DirectoryList::reread_keeping_place() {
  const QTreeWidgetItem* current = currentItem();
  // A copy of the path, not the item: refresh deletes all the items, and current with them.
  // Without a current line the value is invalid and matches no line below, so the selection made
  // by show_folder stands.
  const QVariant selected = current ? current->data(0, kPathRole) : QVariant();
  const int scrolled = verticalScrollBar()->value();
  if (!refresh()) return false;
  for (QTreeWidgetItemIterator it(this); *it; ++it) {
    if ((*it)->data(0, kPathRole) != selected) continue;
    // Done before the scroll value is put back, since making a line current can itself scroll the
    // view.
    setCurrentItem(*it);
    executeDelayedItemsLayout();  // the scroll range of the new lines
    verticalScrollBar()->setValue(scrolled);
    break;
  }
  return true;
}

void DirectoryList::show_folder(const std::string& path,
                                const std::vector<std::string>& subfolders) {
  // refresh passes path_ itself, so this may be a self-assignment, which std::string allows.
  path_ = path;
  clear();
  const QIcon open_icon = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed_icon = style()->standardIcon(QStyle::SP_DirClosedIcon);

  // Null only while the root line is made, which is captioned with its full text "c:\". The chain
  // has at least one entry, so after the loop this is the line of the shown folder.
  QTreeWidgetItem* parent = nullptr;
  for (const std::string& folder : dos_path_chain(path)) {
    const std::string caption = parent ? platform::dos_file_name(folder) : folder;
    auto* line = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    line->setText(0, QString::fromStdString(caption));
    line->setIcon(0, open_icon);
    line->setData(0, kPathRole, QString::fromStdString(folder));
    parent = line;
  }
  for (const std::string& name : subfolders) {
    auto* line = new QTreeWidgetItem(parent);
    line->setText(0, QString::fromStdString(name));
    line->setIcon(0, closed_icon);
    line->setData(0, kPathRole, QString::fromStdString(platform::join_dos(path, name)));
  }
  // New items start folded and the user cannot unfold them, so without this only the root would
  // show.
  expandAll();
  setCurrentItem(parent);
  scrollToItem(parent);
}

void DirectoryList::paintEvent(QPaintEvent* event) {
  QTreeWidget::paintEvent(event);
  paint_focus_outline(*this);
}

void DirectoryList::focusInEvent(QFocusEvent* event) {
  QTreeWidget::focusInEvent(event);
  // The outline runs along the viewport's edge, so the whole viewport is painted again.
  viewport()->update();
}

void DirectoryList::focusOutEvent(QFocusEvent* event) {
  QTreeWidget::focusOutEvent(event);
  viewport()->update();
}

void DirectoryList::open_line(QTreeWidgetItem* line) {
  // Copied out first, because set_path deletes this line when it rebuilds the list.
  const std::string target = line->data(0, kPathRole).toString().toStdString();
  if (target == path_) return;
  try {
    set_path(target);
  } catch (const platform::Error& error) {
    refresh();  // puts the selection back on the folder shown
    emit openFailed(QString::fromStdString(target), error.number());
  }
}

}  // namespace ui

#pragma once
// A directory list: the drive root and the other ancestors of its path, the
// directory itself (selected), then its subfolders one step further in.
// Activating a line (double-click, Enter) opens that folder. The path reads
// "c:\" for a root and "c:\data" for any other folder.

#include <QString>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace ui {

class DirectoryList final : public QTreeWidget {
  Q_OBJECT

 public:
  explicit DirectoryList(QWidget* parent = nullptr);

  std::string path() const { return path_; }

  // Shows PATH_OR_DRIVE: a DOS path, or a drive text ("d:", "d: [label]")
  // for that drive's current directory. Emits pathChanged when the path is
  // new. Throws platform::Error (68, 71, 76, ...) and changes nothing when
  // the folder cannot be read.
  void set_path(const std::string& path_or_drive);

  // Reads the folder again; false, with the list as it was, when it cannot.
  bool refresh();

  // Reads the folder again after a change on the disk: the line the user
  // has selected stays selected, and the list stays scrolled where it was,
  // when that folder is still listed. False (list as it was) when the folder
  // cannot be read.
  bool reread_keeping_place();

 signals:
  void pathChanged();
  // A folder the user opened could not be read; the list stays where it was.
  void openFailed(const QString& path, int error_number);

 protected:
  // The lines are indented like a tree but nothing folds: no branch marks.
  void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}
  // The focus shows clearly (window/focus_look.h).
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void show_folder(const std::string& path, const std::vector<std::string>& subfolders);
  void open_line(QTreeWidgetItem* line);

  std::string path_;
};

// "c:\data\sub" -> "c:\", "c:\data", "c:\data\sub".
std::vector<std::string> dos_path_chain(const std::string& dos_path);

}  // namespace ui

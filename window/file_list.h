#pragma once
// A file list: the files of one folder whose names match a pattern ("*.*",
// "*.001"), sorted by name. Its selection is a bare file name. The user
// chooses a file with a click, or with the keyboard: the current line is the
// chosen one (arrows, Home, End, a name's first letter, Space, and the first
// line as soon as Tab brings the focus to the list). Each choice,
// and Ctrl+Space or Ctrl+click taking it back, emits fileClicked. Enter
// chooses nothing more than a click does.

#include <QListWidget>

#include <string>
#include <vector>

namespace ui {

class FileList final : public QListWidget {
  Q_OBJECT

 public:
  explicit FileList(QWidget* parent = nullptr);

  std::string directory() const { return directory_; }
  std::string pattern() const { return pattern_; }

  // Shows the files of DOS_PATH, nothing selected. Throws platform::Error and
  // keeps the list as it was when the folder cannot be read.
  void set_directory(const std::string& dos_path);

  // Shows the files matching PATTERN; the selected name stays selected when
  // it still matches.
  void set_pattern(const std::string& pattern);

  // Reads the folder again, nothing selected; false (list as it was) when
  // the folder cannot be read.
  bool refresh();

  // Reads the folder again after a change on the disk: the selected name
  // stays selected, and the list stays scrolled where it was, when that
  // file is still there. False (list as it was) when the folder cannot be read.
  bool reread_keeping_place();

  // The selected bare name; "" when none.
  std::string selected_name() const;

 signals:
  void fileClicked();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void show_files(const std::string& keep_selected);
  void fill(const std::vector<std::string>& files, const std::string& keep_selected);
  // Selects the current line, unless the user has just taken it back.
  void select_current();

  std::string directory_;
  std::string pattern_ = "*.*";
};

}  // namespace ui

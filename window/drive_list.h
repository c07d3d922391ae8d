#pragma once
// A drive list: one line per mapped drive letter, "c: [label]", the label
// being the name of the folder the drive points to ("a:" alone while the
// drive is not ready). A new selection, made by the user or by set_drive,
// emits driveChanged; selecting the drive already shown emits nothing.

#include <QComboBox>

#include <string>

namespace ui {

class DriveList final : public QComboBox {
  Q_OBJECT

 public:
  explicit DriveList(QWidget* parent = nullptr);

  // The drive text of the selected line ("c: [label]"); "" with no drives.
  std::string drive() const;
  // The selected drive letter; 0 with no drives.
  char letter() const;

  // Selects the drive whose letter TEXT starts with ("c:\", "d:", "a: [x]").
  // Throws platform::Error 68 when that letter has no drive.
  void set_drive(const std::string& text);

  // Reads the drive map again; the selected letter stays when it is still
  // mapped, and no driveChanged is emitted.
  void refresh();

 signals:
  void driveChanged();

 private:
  bool rebuilding_ = false;
};

// The text a drive list shows for drive LETTER.
std::string drive_text(char letter);

}  // namespace ui

/*
 * Offers the mapped drives in a combo box, each line holding a display text and, as item data, its
 * letter. Lookups go by the letter, because the label in the text can change. refresh rebuilds the
 * lines with rebuilding_ set, which silences the index changes that clearing and filling cause.
 */
#include "window/drive_list.h"

#include "platform/current_dir.h"
#include "platform/drive_map.h"
#include "platform/errors.h"

#include <cctype>

namespace ui {

std::string drive_text(char letter) {
  std::string text{letter, ':'};
  const auto target = platform::drive_target(letter);
  if (!target || !platform::drive_ready(letter)) return text;
  // A drive mapped to a host folder "/srv/floppy" gets the label "floppy".
  std::string label = target->filename().string();
  if (label.empty()) label = target->string();  // the host's root has no name
  return text + " [" + label + "]";
}

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
  connect(this, &QComboBox::currentIndexChanged, this, [this] {
    if (!rebuilding_) emit driveChanged();
  });
  refresh();
}

std::string DriveList::drive() const {
  return currentText().toStdString();
}

char DriveList::letter() const {
  const QVariant chosen = currentData();
  return chosen.isValid() ? static_cast<char>(chosen.toInt()) : 0;
}

void DriveList::set_drive(const std::string& text) {
  const char wanted =
      text.empty() ? 0 : static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  int index = findData(static_cast<int>(wanted));
  if (index < 0) {
    // The drive may have been mapped since the list was read.
    refresh();
    index = findData(static_cast<int>(wanted));
  }
  if (index < 0) throw platform::Error(platform::err::kDeviceUnavailable);
  // The text is made afresh, as the drive may have become ready since the list was read.
  setItemText(index, QString::fromStdString(drive_text(wanted)));
  setCurrentIndex(index);
}

void DriveList::refresh() {
  // Taken before clear, which drops the current line and its data.
  const char kept = letter();
  rebuilding_ = true;
  clear();
  for (char drive : platform::drive_letters())
    addItem(QString::fromStdString(drive_text(drive)), static_cast<int>(drive));
  int index = findData(static_cast<int>(kept));
  // A letter that is gone gives way to the current drive, and failing that to the first line.
  if (index < 0) index = findData(static_cast<int>(platform::current_drive()));
  setCurrentIndex(index < 0 ? 0 : index);
  rebuilding_ = false;
}

}  // namespace ui

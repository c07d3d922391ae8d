#pragma once
// The controls of Form1 at their fixed positions, and its menu bar.
// Positions are given in twips (15 to a pixel at 96 dpi); the client area is
// 7605 x 4935 twips, 507 x 329 pixels.

#include <QFont>
#include <QSize>

#include <functional>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPushButton;
class QRadioButton;
class QWidget;

namespace ui {

class DirectoryList;
class DriveList;
class FileList;
class ProgressBox;

inline constexpr int kTwipsPerPixel = 15;
constexpr int twips(int value) {
  return value / kTwipsPerPixel;
}

inline constexpr QSize kClientSize{twips(7605), twips(4935)};

// The widest status text: split file 999 of 999. Label6 is 1695 twips wide,
// less its one-pixel border on either side.
inline constexpr const char* kWidestStatus = "Writing file:  999 of  999";
inline constexpr int kStatusRoom = twips(1695) - 2;

// The row of 44 dashes in the "Settings" menu.
inline constexpr const char* kDashesCaption = "--------------------------------------------";

struct Form1Controls {
  QWidget* client = nullptr;

  QGroupBox* Frame3 = nullptr;      // "Action:"
  QRadioButton* Option5 = nullptr;  // "Split"
  QRadioButton* Option6 = nullptr;  // "Join"

  QGroupBox* Frame2 = nullptr;       // "Split file size:"
  QRadioButton* Option1 = nullptr;   // "2.88 M"
  QRadioButton* Option9 = nullptr;   // "1.7 M"
  QRadioButton* Option2 = nullptr;   // "1.44 M"
  QRadioButton* Option8 = nullptr;   // "1.2 M"
  QRadioButton* Option3 = nullptr;   // "720 K"
  QRadioButton* Option4 = nullptr;   // "360 K"
  QRadioButton* Option11 = nullptr;  // "KB"
  QRadioButton* Option7 = nullptr;   // "Meg"
  QLineEdit* size = nullptr;

  ProgressBox* picStatus = nullptr;
  FileList* File1 = nullptr;
  QPushButton* Command1 = nullptr;  // "E&xit"
  QPushButton* Command2 = nullptr;  // "&Go!"
  DriveList* Drive1 = nullptr;
  DriveList* Drive2 = nullptr;
  DirectoryList* Dir1 = nullptr;
  DirectoryList* Dir2 = nullptr;
  QLabel* Label1 = nullptr;  // "Source:"
  QLabel* Label2 = nullptr;  // "File size in bytes:"
  QLabel* Label3 = nullptr;  // "Destination:"
  QLabel* Label4 = nullptr;  // size of the selected file
  QLabel* Label5 = nullptr;  // "Status:"
  QLabel* Label6 = nullptr;  // status text
  QFrame* Line1 = nullptr;

  QAction* delete_orig = nullptr;
  QAction* delete_split = nullptr;
  QAction* raw_split = nullptr;
  QAction* dots = nullptr;
  QAction* archive_cmd = nullptr;
  QAction* checksum_file = nullptr;  // "Checksum File", after the classic items
  QAction* recovery = nullptr;       // "Recovery Data...": asks for the percentage
  QAction* help = nullptr;
  QAction* about = nullptr;
};

// The window's font: the first installed (INSTALLED says) of the narrow
// faces whose widths the controls were measured for; without any, the
// toolkit's face at the size that lets the widest status text fit Label6.
QFont window_font(const std::function<bool(const char* family)>& installed);

// Builds the client area and the menu bar of WINDOW and returns the controls.
// The window gets its colours, font and fixed size; no handler is connected.
Form1Controls build_form1(QMainWindow& window);

}  // namespace ui

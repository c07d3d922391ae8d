#include "window/qt_dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {
namespace {

// The parts of a style code: button set (the lowest digit), icon (16 to
// 64) and default button (256).
constexpr int kButtonSetMask = 0x0f;
constexpr int kIconMask = 0x70;
constexpr int kDefaultMask = 0x300;

struct ButtonSet {
  QMessageBox::StandardButton first;
  QMessageBox::StandardButton second;  // NoButton when there is one button
  QMessageBox::StandardButton escape;
};

ButtonSet buttons_of(int style) {
  switch (style & kButtonSetMask) {
    case style::kOkCancel:
      return {QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::Cancel};
    case style::kYesNo:
      return {QMessageBox::Yes, QMessageBox::No, QMessageBox::No};
    default:
      return {QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::Ok};
  }
}

QMessageBox::Icon icon_of(int style) {
  switch (style & kIconMask) {
    case style::kCritical:
      return QMessageBox::Critical;
    case style::kQuestion:
      return QMessageBox::Question;
    case style::kExclamation:
      return QMessageBox::Warning;
    case style::kInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

Answer answer_of(int button) {
  switch (button) {
    case QMessageBox::Cancel:
      return Answer::kCancel;
    case QMessageBox::Yes:
      return Answer::kYes;
    case QMessageBox::No:
      return Answer::kNo;
    default:
      return Answer::kOk;
  }
}

Qt::CursorShape cursor_of(Pointer shape) {
  switch (shape) {
    case Pointer::kArrowHourglass:
      return Qt::BusyCursor;
    case Pointer::kHourglass:
      return Qt::WaitCursor;
    default:
      return Qt::ArrowCursor;
  }
}

// The widest a box's text is laid out: half the screen, and no more than
// the boxes of the toolkit grow before they wrap.
int text_width_for(const QWidget* box) {
  constexpr int kWidest = 500;
  const QScreen* screen = box->screen();
  return screen ? std::min(kWidest, screen->availableGeometry().width() / 2) : kWidest;
}

}  // namespace

QString breakable_text(const QString& text, const QFontMetrics& metrics, int width) {
  QString out;
  out.reserve(text.size() + text.size() / 8);
  int stretch = 0;  // width since the last place a line may break
  for (const QChar c : text) {
    const int advance = metrics.horizontalAdvance(c);
    if (c == u'\n' || c.isSpace()) {
      out += c;
      stretch = 0;
      continue;
    }
    if (stretch > 0 && stretch + advance > width) {
      out += QChar(kBreakHere);
      stretch = 0;
    }
    out += c;
    stretch += advance;
    if (c == u'\\' || c == u'/') {
      out += QChar(kBreakHere);
      stretch = 0;
    } else if (c == u'-') {
      out += QChar(kNoBreakHere);
    }
  }
  return out;
}

Answer QtDialogs::message_box(const std::string& text, int style,
                              const std::optional<std::string>& title) {
  QMessageBox box(window_);
  box.setWindowTitle(QString::fromStdString(title.value_or(kApplicationTitle)));
  box.setTextFormat(Qt::PlainText);  // line feeds break lines; "<" is a character
  // A long path wraps at its separators, and a name too long for a line
  // anywhere, so that every character is shown.
  box.setText(
      breakable_text(QString::fromStdString(text), QFontMetrics(box.font()), text_width_for(&box)));
  box.setIcon(icon_of(style));
  const ButtonSet set = buttons_of(style);
  box.setStandardButtons(set.first | set.second);
  const bool second_default = (style & kDefaultMask) == style::kSecondDefault;
  box.setDefaultButton(second_default && set.second != QMessageBox::NoButton ? set.second
                                                                             : set.first);
  box.setEscapeButton(set.escape);
  const int pressed = box.exec();
  // A box closed without a button press answers with its escape button.
  return answer_of(pressed == QMessageBox::NoButton ? set.escape : pressed);
}

std::string QtDialogs::input_box(const std::string& prompt, const std::string& title,
                                 const std::string& default_text) {
  QDialog dialog(window_);
  dialog.setWindowTitle(QString::fromStdString(title));
  auto* layout = new QVBoxLayout(&dialog);
  auto* prompt_label = new QLabel(QString::fromStdString(prompt), &dialog);
  prompt_label->setTextFormat(Qt::PlainText);
  prompt_label->setWordWrap(true);  // the archive command's prompt is long
  prompt_label->setMinimumWidth(360);
  auto* field = new QLineEdit(QString::fromStdString(default_text), &dialog);
  field->selectAll();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(prompt_label);
  layout->addWidget(field);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::string();
  return field->text().toStdString();
}

void QtDialogs::beep() {
  QApplication::beep();
}

void QtDialogs::set_pointer(Pointer shape) {
  if (!window_) return;
  if (shape == Pointer::kDefault)
    window_->unsetCursor();
  else
    window_->setCursor(cursor_of(shape));
}

void QtDialogs::set_screen_pointer(Pointer shape) {
  if (shape == Pointer::kDefault) {
    if (screen_pointer_set_) QGuiApplication::restoreOverrideCursor();
    screen_pointer_set_ = false;
    return;
  }
  if (screen_pointer_set_)
    QGuiApplication::changeOverrideCursor(cursor_of(shape));
  else
    QGuiApplication::setOverrideCursor(cursor_of(shape));
  screen_pointer_set_ = true;
}

void QtDialogs::yield_to_events() {
  if (!QCoreApplication::instance()) return;
  const auto now = clock_();
  if (last_yield_ && now - *last_yield_ < yield_interval_) return;
  last_yield_ = now;
  // Without waiting: processEvents returns as soon as nothing is queued.
  QCoreApplication::processEvents();
}

}  // namespace ui

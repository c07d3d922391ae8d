#include "window/qt/progress_box.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

const QColor kNavy(0, 0, 128);
const QColor kWhite(255, 255, 255);
const QColor kUnpaintedGrey(192, 192, 192);

// Rounds a half to the even neighbour, as the measuring and placing do.
int rounded(double value) {
  return static_cast<int>(std::nearbyint(value));
}

// The box's font, drawn without smoothing: every pixel is then navy or
// white, and the not-xor bar turns the letters exactly white.
QFont plain_font(const QFont& font) {
  QFont plain = font;
  plain.setStyleStrategy(QFont::NoAntialias);
  return plain;
}

}  // namespace

ProgressBox::ProgressBox(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(2);
  rebuild_picture();
}

void ProgressBox::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter(this).drawImage(contentsRect().topLeft(), picture_);
}

void ProgressBox::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  rebuild_picture();
}

void ProgressBox::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (event->type() == QEvent::FontChange) rebuild_picture();
}

void ProgressBox::rebuild_picture() {
  fit_picture();
  if (last_call_) draw(last_call_->fraction, last_call_->exact);
  update();
}

void ProgressBox::fit_picture() {
  const QSize inside = contentsRect().size().expandedTo(QSize(1, 1));
  if (picture_.size() == inside && font() == drawn_font_) return;
  picture_ = QImage(inside, QImage::Format_RGB32);
  picture_.fill(kUnpaintedGrey);
  drawn_font_ = font();
  shown_.reset();
}

bool ProgressBox::draw(float fraction, bool exact) {
  // A hidden box learns its size only when shown; follow it here as well.
  fit_picture();
  const int outer_width = width();
  const int outer_height = height();
  const QString text = progress_text(fraction, exact);
  // The bar runs to W x fraction of the outer width, cut off at the edge. Any
  // fraction above 0 shows at least one column, so work that has started is
  // never drawn as an empty strip.
  const double reach =
      fraction > 0 ? std::min<double>(outer_width * double(fraction), outer_width) : 0;
  const Shown picture{text, static_cast<int>(std::ceil(reach))};
  if (shown_ == picture) return false;

  picture_.fill(kWhite);
  QPainter painter(&picture_);
  painter.setFont(plain_font(font()));
  const QFontMetrics metrics(painter.font());
  const int text_width = metrics.horizontalAdvance(text);
  const int text_height = metrics.height();
  // Centred on the outer size, measured from the inside's corner.
  const int x = rounded(outer_width / 2.0 - text_width / 2.0);
  const int y = rounded(outer_height / 2.0 - text_height / 2.0);
  painter.setPen(kNavy);
  painter.drawText(x, y + metrics.ascent(), text);

  if (picture.bar_width > 0) {
    // Not-xor with navy: white becomes navy and navy letters become white.
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter.fillRect(QRect(0, 0, picture.bar_width, outer_height), kNavy);
  }
  shown_ = picture;
  return true;
}

QString progress_text(float fraction, bool exact) {
  double percentage = std::floor(100.0 * static_cast<double>(fraction) + 0.5);
  if (!exact && percentage == 0) percentage = 1;
  if (!exact && percentage == 100) percentage = 99;
  // Formatted as a double: a fraction far above 1 (or not a number) has no
  // whole-number type to fit in.
  return QString::number(percentage, 'f', 0) + "%";
}

void show_progress(ProgressBox& box, float fraction, bool exact) {
  box.last_call_ = ProgressBox::Call{fraction, exact};
  if (box.draw(fraction, exact)) box.repaint();
}

}  // namespace ui

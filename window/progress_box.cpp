#include "window/progress_box.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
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

// The whole-number percentage: floor(100 x FRACTION + 0.5) worked in
// double. Unless EXACT, 0 counts as 1 and 100 as 99.
double progress_percentage(float fraction, bool exact) {
  double percentage = std::floor(100.0 * static_cast<double>(fraction) + 0.5);
  if (!exact && percentage == 0) percentage = 1;
  if (!exact && percentage == 100) percentage = 99;
  return percentage;
}

// "13%". Formatted as a double: a fraction far above 1 (or not a number)
// has no whole-number type to fit in.
QString percentage_text(double percentage) {
  return QString::number(percentage, 'f', 0) + "%";
}

}  // namespace

ProgressBox::ProgressBox(QWidget* parent)
    : QFrame(parent), refresh_interval_(kDefaultRefreshInterval) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(2);
  // The border and the picture cover every pixel: nothing beneath needs painting.
  setAttribute(Qt::WA_OpaquePaintEvent);
  rebuild_picture();
}

void ProgressBox::paintEvent(QPaintEvent* event) {
  // Moved to a screen of another pixel ratio: the same picture, drawn anew.
  if (picture_.devicePixelRatio() != devicePixelRatioF()) {
    fit_picture();
    if (last_call_) draw(last_call_->fraction, last_call_->exact);
  }
  // A new picture repaints the inside alone; the border is drawn only when
  // the paint reaches it.
  const QRect inside = contentsRect();
  if (!inside.contains(event->rect())) QFrame::paintEvent(event);
  const QRect target = event->rect() & inside;
  bring_up_to_date();
  // The picture holds ratio x ratio pixels per point of the box.
  const qreal ratio = picture_.devicePixelRatio();
  const QRectF source(QPointF(target.topLeft() - inside.topLeft()) * ratio,
                      QSizeF(target.size()) * ratio);
  QPainter(this).drawImage(QRectF(target), picture_, source);
  if (target == inside) refresh_waiting_ = false;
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
  // At the screen's pixel ratio: the same picture in points, finer in pixels.
  const qreal ratio = devicePixelRatioF();
  const QSize inside = (QSizeF(contentsRect().size()) * ratio).toSize().expandedTo(QSize(1, 1));
  if (picture_.size() == inside && picture_.devicePixelRatio() == ratio && font() == drawn_font_)
    return;
  picture_ = QImage(inside, QImage::Format_RGB32);
  picture_.setDevicePixelRatio(ratio);
  picture_.fill(kUnpaintedGrey);
  drawn_font_ = font();
  shown_.reset();
  stale_from_ = stale_to_ = 0;
  text_bands_.clear();
}

bool ProgressBox::draw(float fraction, bool exact) {
  // A hidden box learns its size only when shown; follow it here as well.
  fit_picture();
  // In pixels of the picture.
  const double outer_width = width() * picture_.devicePixelRatio();
  // The bar runs to W x fraction of the outer width, cut off at the edge. Any
  // fraction above 0 shows at least one column, so work that has started is
  // never drawn as an empty strip.
  const double reach =
      fraction > 0 ? std::min<double>(outer_width * double(fraction), outer_width) : 0;
  const Shown picture{progress_percentage(fraction, exact), static_cast<int>(std::ceil(reach))};
  if (shown_ == picture) return false;

  // Only the columns between the two bar ends, and those of the old and the
  // new text, can differ from the picture shown.
  const int width = picture_.width();
  const auto old = shown_;
  shown_ = picture;
  if (!old) {
    mark_stale(0, width);
    changed_ = picture_.rect();
    return true;
  }
  const auto clamped = [width](int column) { return std::clamp(column, 0, width); };
  const int bar_from = clamped(std::min(old->bar_width, picture.bar_width));
  const int bar_to = clamped(std::max(old->bar_width, picture.bar_width));
  mark_stale(bar_from, bar_to);
  int from = bar_from;
  int to = bar_to;
  if (old->percentage != picture.percentage) {
    int text_from = width;
    int text_to = 0;
    for (const double percentage : {old->percentage, picture.percentage}) {
      const TextBand& band = text_band(percentage);
      if (band.pixels.isNull()) continue;
      text_from = std::min(text_from, band.left);
      text_to = std::max(text_to, band.left + band.pixels.width());
    }
    if (text_from < text_to) {
      mark_stale(text_from, text_to);
      from = std::min(from, text_from);
      to = std::max(to, text_to);
    }
  }
  changed_ = QRect(from, 0, to - from, picture_.height());
  return true;
}

void ProgressBox::mark_stale(int from, int to) {
  if (from >= to) return;
  if (stale_from_ >= stale_to_) {
    stale_from_ = from;
    stale_to_ = to;
  } else {
    stale_from_ = std::min(stale_from_, from);
    stale_to_ = std::max(stale_to_, to);
  }
}

void ProgressBox::bring_up_to_date() {
  if (stale_from_ >= stale_to_ || !shown_) return;
  draw_columns(stale_from_, stale_to_);
  stale_from_ = stale_to_ = 0;
}

void ProgressBox::draw_columns(int from, int to) {
  if (from >= to) return;
  const TextBand& band = text_band(shown_->percentage);
  const int left = band.left;
  const int band_from = std::clamp(left, from, to);
  const int band_to = std::clamp(left + band.pixels.width(), band_from, to);
  const int bar_end = std::clamp(shown_->bar_width, from, to);
  const QRgb white = kWhite.rgb();
  const QRgb navy = kNavy.rgb();
  uchar* const bits = picture_.bits();  // one detach for the whole image
  const qsizetype stride = picture_.bytesPerLine();
  const uchar* const text_bits = band_from < band_to ? band.pixels.constBits() : nullptr;
  const qsizetype text_stride = band.pixels.bytesPerLine();
  const int height = picture_.height();
  for (int y = 0; y < height; ++y) {
    QRgb* const line = reinterpret_cast<QRgb*>(bits + y * stride);
    for (int x = from; x < band_from; ++x) line[x] = white;
    if (text_bits) {
      const QRgb* const text = reinterpret_cast<const QRgb*>(text_bits + y * text_stride);
      for (int x = band_from; x < band_to; ++x) line[x] = text[x - left];
    }
    for (int x = band_to; x < to; ++x) line[x] = white;
    // The bar in not-xor with navy: white becomes navy and navy letters white.
    for (int x = from; x < bar_end; ++x) line[x] = ~(navy ^ line[x]) | 0xff000000u;
  }
}

const ProgressBox::TextBand& ProgressBox::text_band(double percentage) {
  if (const auto found = text_bands_.find(percentage); found != text_bands_.end())
    return found->second;
  // Ordinary work shows no more than 101 percentages; anything beyond that
  // (fractions far above 1) is drawn afresh rather than kept without end.
  if (text_bands_.size() > 128) text_bands_.clear();

  QImage strip(picture_.size(), QImage::Format_RGB32);
  strip.setDevicePixelRatio(picture_.devicePixelRatio());  // drawn in points
  strip.fill(kWhite);
  const QString text = percentage_text(percentage);
  {
    QPainter painter(&strip);
    painter.setFont(plain_font(font()));
    const QFontMetrics metrics(painter.font());
    const int text_width = metrics.horizontalAdvance(text);
    const int text_height = metrics.height();
    // Centred on the outer size, measured from the inside's corner.
    const int x = rounded(width() / 2.0 - text_width / 2.0);
    const int y = rounded(height() / 2.0 - text_height / 2.0);
    painter.setPen(kNavy);
    painter.drawText(x, y + metrics.ascent(), text);
  }
  // Keep the columns that hold ink, wherever the letters reached.
  const QRgb white = kWhite.rgb();
  int left = strip.width();
  int right = 0;
  for (int y = 0; y < strip.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
    for (int x = 0; x < strip.width(); ++x)
      if (line[x] != white) left = std::min(left, x), right = std::max(right, x + 1);
  }
  TextBand band;
  if (left < right) band = TextBand{left, strip.copy(left, 0, right - left, strip.height())};
  return text_bands_.emplace(percentage, std::move(band)).first->second;
}

void ProgressBox::refresh() {
  const auto now = clock_();
  if (!last_refresh_ || now - *last_refresh_ >= refresh_interval_) {
    // Whatever waited for the event loop is part of what goes on the screen now.
    const QRect inside = contentsRect();
    const qreal ratio = picture_.devicePixelRatio();
    const QRect changed =
        QRectF(QPointF(changed_.topLeft()) / ratio, QSizeF(changed_.size()) / ratio)
            .toAlignedRect();
    repaint(refresh_waiting_ ? inside : changed.translated(inside.topLeft()));
    refresh_waiting_ = false;
    last_refresh_ = now;
  } else if (!refresh_waiting_) {
    update(contentsRect());
    refresh_waiting_ = true;
  }
}

QString progress_text(float fraction, bool exact) {
  return percentage_text(progress_percentage(fraction, exact));
}

void show_progress(ProgressBox& box, float fraction, bool exact) {
  box.last_call_ = ProgressBox::Call{fraction, exact};
  if (box.draw(fraction, exact)) box.refresh();
}

}  // namespace ui

#include "window/window_icon.h"

#include <QPainter>
#include <QPixmap>

namespace ui {

QIcon parvix_icon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::white);
  // The upper and the lower piece of one page, drawn apart.
  painter.drawRect(6, 2, 20, 12);
  painter.drawRect(6, 18, 20, 12);
  painter.setPen(QColor(0, 0, 128));
  for (int y : {5, 8, 11, 21, 24, 27}) painter.drawLine(9, y, 23, y);
  painter.end();
  return QIcon(pixmap);
}

}  // namespace ui

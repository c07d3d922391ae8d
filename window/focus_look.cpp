/*
 * Gives a list view its focus colours through its palette, set once, and draws the outline over
 * the view's own painting each time it is painted with focus.
 */
#include "window/focus_look.h"

#include <QAbstractItemView>
#include <QPainter>

namespace ui {
namespace {

const QColor kFocusBlue(0, 0, 128);
const QColor kUnfocusedGrey(192, 192, 192);
constexpr int kOutlineWidth = 2;

}  // namespace

void show_focus_clearly(QAbstractItemView& view) {
  QPalette palette = view.palette();
  palette.setColor(QPalette::Active, QPalette::Highlight, kFocusBlue);
  palette.setColor(QPalette::Active, QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::Inactive, QPalette::Highlight, kUnfocusedGrey);
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
  view.setPalette(palette);
}

void paint_focus_outline(QAbstractItemView& view) {
  if (!view.hasFocus()) return;
  QPainter painter(view.viewport());
  QPen pen(kFocusBlue);
  pen.setWidth(kOutlineWidth);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  // The pen is centred on the rectangle's edge. In a viewport 100 wide the edges lie at 1 and 99,
  // so a pen 2 wide covers 0 to 2 and 98 to 100 and nothing is cut off.
  painter.drawRect(QRectF(view.viewport()->rect()).adjusted(1, 1, -1, -1));
}

}  // namespace ui

#pragma once
// The look of focus in the window's lists: the list the keys go to shows its
// selected line in dark blue with white text and a dark blue outline inside
// its border; a list without focus shows its selected line in grey.

class QAbstractItemView;

namespace ui {

// Sets the colours of VIEW's selected line, with and without focus.
void show_focus_clearly(QAbstractItemView& view);

// Draws the outline while VIEW has focus; called at the end of its paintEvent.
void paint_focus_outline(QAbstractItemView& view);

}  // namespace ui

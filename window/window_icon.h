#pragma once
// The window's own icon, drawn in code: a page cut in two.

#include <QIcon>

namespace ui {

QIcon parvix_icon();

}  // namespace ui

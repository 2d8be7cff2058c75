#pragma once

#include <QRect>
#include <QSize>

namespace platform::ui {

// Where a window stands when it is not maximized: its designed size, but no larger
// than the screen's free area unless its minimum forbids that, in the middle of
// that area. A window larger than the area keeps its top-left corner (its title
// bar) inside it.
QRect restoredGeometry(QSize designed, QSize minimum, const QRect& available);

} // namespace platform::ui

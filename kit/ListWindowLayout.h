#pragma once

// The layout the editable list windows share: the grid's record navigator on top,
// the grid taking the room, and under them one row with the window's own controls
// on the left and its buttons on the right.

#include <QList>

class QWidget;

namespace ListWindowLayout {

void layOut(QWidget& window, QWidget* navigator, QWidget* grid, const QList<QWidget*>& controls,
            const QList<QWidget*>& buttons);

} // namespace ListWindowLayout

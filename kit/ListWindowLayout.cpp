/*
 * Builds the shared list-window layout: a vertical layout set on the window, holding the
 * navigator, then the grid with stretch 1, then a bottom row whose stretch separates the controls
 * from the buttons.
 */
#include "kit/ListWindowLayout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace ListWindowLayout {

void layOut(QWidget& window, QWidget* navigator, QWidget* grid, const QList<QWidget*>& controls,
            const QList<QWidget*>& buttons)
{
    auto* bottom = new QHBoxLayout;
    for (QWidget* control : controls)
        bottom->addWidget(control);
    bottom->addStretch(1);
    for (QWidget* button : buttons)
        bottom->addWidget(button);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(navigator);
    layout->addWidget(grid, 1);
    layout->addLayout(bottom);
}

} // namespace ListWindowLayout

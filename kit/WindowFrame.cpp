/*
 * Builds window frames from rows whose stretch separates the leading widgets from the trailing
 * ones, stacked in a vertical layout set on the window.
 */
#include "kit/WindowFrame.h"

namespace WindowFrame {

QHBoxLayout* row(std::initializer_list<QWidget*> leading, std::initializer_list<QWidget*> trailing)
{
    auto* layout = new QHBoxLayout;
    for (QWidget* widget : leading)
        layout->addWidget(widget);
    layout->addStretch(1);
    for (QWidget* widget : trailing)
        layout->addWidget(widget);
    return layout;
}

QVBoxLayout* stack(QWidget* window, QLayout* top, QWidget* body, QLayout* bottom)
{
    auto* layout = new QVBoxLayout(window);
    // A null top adds nothing; the body gets stretch 1, so it takes the spare height.
    if (top != nullptr)
        layout->addLayout(top);
    layout->addWidget(body, 1);
    layout->addLayout(bottom);
    return layout;
}

} // namespace WindowFrame

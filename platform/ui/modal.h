#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

namespace platform::ui {

// Shows the window modally and returns its result (QDialog::exec). With a
// responder hook installed, the hook acts on the window once it is shown.
int showModal(QDialog& window);

// The window-opening convention: the caller sets any hand-over values first;
// the window is created with its owner, optionally prepared, shown modally,
// optionally read after it closes, and freed on every path, also when showing
// it throws. A window its owner took along while it was shown is gone already:
// it is neither read nor freed again, and counts as cancelled.
template <class Window>
int openModal(QWidget* owner, const std::function<void(Window&)>& prepare = {},
              const std::function<void(Window&, int)>& afterClose = {})
{
    QPointer<Window> window(new Window(owner));
    struct Free
    {
        QPointer<Window>& window;
        ~Free() { delete window.data(); }
    } free{window};
    if (prepare)
        prepare(*window);
    const int result = showModal(*window);
    if (!window)
        return QDialog::Rejected;
    if (afterClose)
        afterClose(*window, result);
    return result;
}

} // namespace platform::ui

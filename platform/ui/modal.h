#pragma once

#include <QDialog>
#include <functional>
#include <memory>

namespace platform::ui {

// Shows the window modally and returns its result (QDialog::exec). With a
// responder hook installed, the hook acts on the window once it is shown.
int showModal(QDialog& window);

// The window-opening convention: the caller sets any hand-over values first;
// the window is created with its owner, optionally prepared, shown modally,
// optionally read after it closes, and freed on every path, also when showing
// it throws.
template <class Window>
int openModal(QWidget* owner, const std::function<void(Window&)>& prepare = {},
              const std::function<void(Window&, int)>& afterClose = {})
{
    std::unique_ptr<Window> window(new Window(owner));
    if (prepare)
        prepare(*window);
    const int result = showModal(*window);
    if (afterClose)
        afterClose(*window, result);
    return result;
}

} // namespace platform::ui

#pragma once

#include <QApplication>

namespace platform::ui {

// The program's application object: whatever escapes an event handler is shown
// by the default error display instead of ending the process. It also loads
// Qt's own Russian texts, so the standard dialogs and context menus that Qt
// builds itself (file dialog, edit menus, standard buttons) speak Russian, and
// sets the style whose rows of lists and trees are not squeezed (`RowStyle`).
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace platform::ui

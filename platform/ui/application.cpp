/*
 * Sets up the application object. It installs Qt's Russian translation only when the file loads,
 * and wraps the current style by name in RowStyle. Anything thrown while an event is delivered is
 * caught in notify() and shown instead of ending the process.
 */
#include "platform/ui/application.h"

#include "platform/ui/guard.h"
#include "platform/ui/rowstyle.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QStyle>
#include <QTranslator>

namespace platform::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // Without the translation package Qt's texts stay English; nothing else changes.
    auto* translator = new QTranslator(this);
    if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
    else
        delete translator;
    setStyle(new RowStyle(style()->name()));
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCurrentException();
        // The event counts as not handled, and the loop goes on with the next one.
        return false;
    }
}

} // namespace platform::ui

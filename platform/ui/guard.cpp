#include "platform/ui/guard.h"

#include "platform/ui/messages.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform::ui {

QString errorText(const std::exception& error)
{
    if (const auto* appError = dynamic_cast<const AppError*>(&error))
        return appError->message();
    return QString::fromUtf8(error.what());
}

void showCurrentException() noexcept
{
    try {
        QString text;
        try {
            throw;
        } catch (const std::exception& error) {
            text = errorText(error);
        } catch (...) {
            text = QStringLiteral("Неизвестная ошибка");
        }
        showError(text);
    } catch (...) {
        // The error display itself failed; there is nothing left to show it with.
    }
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // Without the translation package Qt's texts stay English; nothing else changes.
    auto* translator = new QTranslator(this);
    if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
    else
        delete translator;
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCurrentException();
        return false;
    }
}

} // namespace platform::ui

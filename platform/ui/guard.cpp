#include "platform/ui/guard.h"

#include "platform/db/dberror.h"
#include "platform/ui/messages.h"


namespace platform::ui {

QString errorText(const std::exception& error)
{
    if (const auto* appError = dynamic_cast<const AppError*>(&error))
        return appError->message();
    if (const auto* dbError = dynamic_cast<const db::DbError*>(&error))
        return dbError->userMessage();
    return QString::fromUtf8(error.what());
}

QString errorDetail(const std::exception& error)
{
    if (const auto* dbError = dynamic_cast<const db::DbError*>(&error))
        return dbError->detail();
    return {};
}

void showCurrentException() noexcept
{
    try {
        QString text;
        QString detail;
        try {
            throw;
        } catch (const std::exception& error) {
            text = errorText(error);
            detail = errorDetail(error);
        } catch (...) {
            text = QStringLiteral("Неизвестная ошибка");
        }
        if (detail.isEmpty())
            showError(text);
        else
            showError(text, detail);
    } catch (...) {
        // The error display itself failed; there is nothing left to show it with.
    }
}

bool offerRetryOrShowCurrentException() noexcept
{
    try {
        try {
            throw;
        } catch (const db::DbError& error) {
            if (!error.isConnectionLost())
                throw;
            const QString text = error.userMessage() +
                                 QStringLiteral("\n\nПодключиться к базе данных снова и повторить действие?");
            return messageDlg(text, DialogType::Error, {Button::Retry, Button::Cancel}) == Button::Retry;
        }
    } catch (...) {
        showCurrentException();
    }
    return false;
}

} // namespace platform::ui

/*
 * Turns exceptions into the text and detail the default error display shows, and decides when a
 * lost database connection offers a retry. errorText and errorDetail choose by the exception's
 * type. For an ActionFailure, causeOf rethrows the stored cause to take a Russian cause text, the
 * engine's detail and the connection-lost flag from it. showCurrentException and
 * offerRetryOrShowCurrentException rethrow the exception being handled, so they must run inside a
 * catch block.
 */
#include "platform/ui/guard.h"

#include "platform/db/dberror.h"
#include "platform/ui/messages.h"

#include <algorithm>

namespace platform::ui {

ActionFailure::ActionFailure(const QString& message, std::exception_ptr cause)
    : AppError(message), cause_(std::move(cause))
{}

void failAction(const QString& message)
{
    // Outside a catch block the cause is empty; causeOf then yields an empty Cause and only the
    // message is shown.
    throw ActionFailure(message, std::current_exception());
}

namespace {

// The program's own texts are Russian; a library's (std::bad_cast, ...) are not
// and go to the detail only.
bool isRussian(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x0400 && c.unicode() <= 0x04FF; });
}

struct Cause
{
    QString text;
    QString detail;
    bool connectionLost = false;
};

Cause causeOf(const std::exception_ptr& cause)
{
    Cause found;
    if (!cause)
        return found;
    // Rethrowing is how the stored exception's type is reached; a type that no catch matches
    // leaves every field empty.
    try {
        std::rethrow_exception(cause);
    } catch (const db::DbError& e) {
        found = {e.userMessage(), e.detail(), e.isConnectionLost()};
    } catch (const std::bad_alloc&) {
        found.text = QStringLiteral("Недостаточно памяти для этого действия.");
    } catch (const std::exception& e) {
        // Cyrillic text becomes the cause line and anything else the detail; e.g. std::bad_cast's
        // English what() ends up as the detail with no cause line.
        const QString text = errorText(e);
        (isRussian(text) ? found.text : found.detail) = text;
        if (found.detail.isEmpty())
            found.detail = errorDetail(e);
    } catch (...) {
    }
    return found;
}

Cause causeOf(const ActionFailure& failure)
{
    Cause cause = causeOf(failure.cause());
    // A cause equal to the failure's own message is dropped, so the same line is not shown twice.
    if (cause.text == failure.message())
        cause.text.clear();
    return cause;
}

} // namespace

QString errorText(const std::exception& error)
{
    if (const auto* failure = dynamic_cast<const ActionFailure*>(&error)) {
        // E.g. failAction("Ошибка выбора!") over a DbError with user message X shows "Ошибка
        // выбора!", then X on the next line.
        const QString cause = causeOf(*failure).text;
        return cause.isEmpty() ? failure->message() : failure->message() + QLatin1Char('\n') + cause;
    }
    if (const auto* appError = dynamic_cast<const AppError*>(&error))
        return appError->message();
    if (const auto* dbError = dynamic_cast<const db::DbError*>(&error))
        return dbError->userMessage();
    return QString::fromUtf8(error.what());
}

QString errorDetail(const std::exception& error)
{
    if (const auto* failure = dynamic_cast<const ActionFailure*>(&error))
        return causeOf(*failure).detail;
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
        QString text;
        try {
            throw;
        } catch (const ActionFailure& failure) {
            // Anything but a lost connection is rethrown to the outer catch, which shows it as
            // usual and returns false.
            if (!causeOf(failure).connectionLost)
                throw;
            text = errorText(failure);
        } catch (const db::DbError& error) {
            if (!error.isConnectionLost())
                throw;
            text = error.userMessage();
        }
        text += QStringLiteral("\n\nПодключиться к базе данных снова и повторить действие?");
        return messageDlg(text, DialogType::Error, {Button::Retry, Button::Cancel}) == Button::Retry;
    } catch (...) {
        showCurrentException();
    }
    return false;
}

} // namespace platform::ui

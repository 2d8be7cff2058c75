#pragma once

#include "platform/ui/apperror.h"

#include <QString>
#include <exception>
#include <type_traits>
#include <utility>

// Every handler that can throw runs inside guarded(): an error becomes the
// program's default error display (one box, the text only) and the event loop
// goes on.
namespace platform::ui {

// An action's own message (the one the user knows its failure by, such as
// "Ошибка выбора!") over the error underneath: the display shows the message,
// then the Russian cause, and keeps the engine's text as the detail; a lost
// connection underneath offers to connect again as it does anywhere.
class ActionFailure : public AppError
{
public:
    ActionFailure(const QString& message, std::exception_ptr cause);

    const std::exception_ptr& cause() const { return cause_; }

private:
    std::exception_ptr cause_;
};

// In a catch block: throws ActionFailure of `message` over the exception being handled.
[[noreturn]] void failAction(const QString& message);

// The text the default error display shows for an exception: for a database
// error the Russian sentence of its kind.
QString errorText(const std::exception& error);
// What a developer needs besides (the engine's text, the statement); empty for none.
QString errorDetail(const std::exception& error);

// Shows the default error display for the exception being handled.
void showCurrentException() noexcept;

// For the exception being handled: a lost database connection asks whether to
// connect again and repeat the action (true: the user chose "Повторить"); any
// other error is shown as showCurrentException() shows it (false).
bool offerRetryOrShowCurrentException() noexcept;

// Runs fn; returns false when it threw (the error has been shown). When the
// database connection was lost, the user may repeat the action at once: the
// connection attaches again on the action's first statement.
template <class Fn> bool guarded(Fn&& fn) noexcept
{
    for (;;) {
        try {
            fn();
            return true;
        } catch (...) {
            if (!offerRetryOrShowCurrentException())
                return false;
        }
    }
}

// Wraps a callable as a slot: connect(button, &QPushButton::clicked, this, guardedSlot([this] { ... }));
// A callable that takes no arguments ignores those of the signal.
template <class Fn> auto guardedSlot(Fn fn)
{
    return [fn = std::move(fn)](auto&&... args) {
        guarded([&] {
            if constexpr (std::is_invocable_v<const Fn&, decltype(args)...>)
                fn(std::forward<decltype(args)>(args)...);
            else
                fn();
        });
    };
}

} // namespace platform::ui

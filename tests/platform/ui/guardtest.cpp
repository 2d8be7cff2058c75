/*
 * Checks that the UI guard turns an escaping exception into one recorded dialog. guarded() runs an
 * action and returns whether it finished, guardedSlot() wraps a signal handler, and the
 * application's event delivery catches what an event handler throws. Each test installs a
 * support::Responder, which records every box the code shows and answers questions from a queue,
 * so no real dialog opens. The Guard fixture sets the application display name to kTitle for each
 * test and restores the previous one afterwards, since error boxes are expected to carry it as
 * their caption.
 */
#include "platform/ui/guard.h"

#include "platform/db/dberror.h"
#include "platform/ui/application.h"
#include "platform/ui/apperror.h"
#include "support/responder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using platform::AppError;
using platform::ui::Button;
using platform::ui::DialogType;
using support::Responder;
using support::Shown;

namespace {

// One failure shared by the guarded() and event-loop tests: a label for SCOPED_TRACE, a callable
// that throws, and the exact text the box must show.
struct ErrorCase
{
    const char* name;
    std::function<void()> fail;
    QString shownText;
};

// Set as the application display name by the fixture and expected as the caption of every default
// error box.
const QString kTitle = QStringLiteral("Кросс-анализ торговых операций");

// The three cases cover what the guard must handle. An AppError keeps its own text. A
// std::runtime_error whose what() holds UTF-8 bytes must come out as the same Russian text. A
// thrown value that is not an exception at all (an int) falls back to one fixed generic sentence.
std::vector<ErrorCase> errorCases()
{
    return {
        {"AppError", [] { throw AppError(QStringLiteral("Ошибка выбора!")); },
         QStringLiteral("Ошибка выбора!")},
        {"RuntimeErrorInUtf8",
         [] { throw std::runtime_error("Ошибка выборки - проверте данные для выбора!"); },
         QStringLiteral("Ошибка выборки - проверте данные для выбора!")},
        {"OtherException", [] { throw 42; }, QStringLiteral("Неизвестная ошибка")},
    };
}

// The default error display: one box, the application title as caption, the
// error's text and nothing else, one "ОК" button.
void expectOneErrorBox(const Responder& responder, const QString& text)
{
    // ASSERT leaves this helper when the count is wrong, so front() below is never read from an
    // empty list.
    ASSERT_EQ(responder.shown().size(), 1u);
    const Shown& box = responder.shown().front();
    EXPECT_EQ(box.kind, Shown::Kind::Message);
    EXPECT_EQ(box.type, DialogType::Error);
    EXPECT_EQ(box.caption, kTitle);
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.buttons, std::vector<Button>{Button::Ok});
}

// Throws from its event handler, as a widget's handler with no guard would.
class ThrowingObject : public QObject
{
public:
    explicit ThrowingObject(std::function<void()> fail) : fail_(std::move(fail)) {}

    // Only QEvent::User triggers the throw, so Qt's own events sent to the object pass to
    // QObject::event untouched.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            fail_();
        return QObject::event(event);
    }

private:
    std::function<void()> fail_;
};

class Guard : public ::testing::Test
{
protected:
    // Saves the current name first so TearDown can put it back for tests that do not use this
    // fixture.
    void SetUp() override
    {
        previousTitle_ = QGuiApplication::applicationDisplayName();
        QGuiApplication::setApplicationDisplayName(kTitle);
    }
    void TearDown() override { QGuiApplication::setApplicationDisplayName(previousTitle_); }

private:
    QString previousTitle_;
};

} // namespace

TEST_F(Guard, GuardedShowsOneBoxWithTheTextOnly)
{
    // A fresh Responder for each case starts its record empty, so the one-box check counts only
    // that case's box.
    for (const ErrorCase& error : errorCases()) {
        SCOPED_TRACE(error.name);
        Responder responder;
        // guarded() returns false whenever the action ended by throwing.
        EXPECT_FALSE(platform::ui::guarded(error.fail));
        expectOneErrorBox(responder, error.shownText);
    }
}

// An engine error of a known kind: its Russian sentence, the engine's text and
// the statement behind the details button.
TEST_F(Guard, ADatabaseErrorShowsItsSentenceWithTheEnginesTextAsDetail)
{
    Responder responder;
    // The engine message and codes go in Details, and withStatement attaches the SQL text. The
    // visible text must be only the mapped Russian sentence, while the detail must hold both the
    // engine text and the statement.
    const platform::db::DbError error =
        platform::db::DbError(platform::db::DbError::Details{
                                  QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint"), {335544665}})
            .withStatement(QStringLiteral("insert into T values (1)"));
    EXPECT_FALSE(platform::ui::guarded([&] { throw error; }));
    expectOneErrorBox(responder, QStringLiteral("Такая запись уже есть: значение должно быть уникальным."));
    // Repeated because expectOneErrorBox's ASSERT only leaves the helper, not this test, so
    // front() below would otherwise be reached on an empty list.
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_TRUE(responder.shown().front().detail.contains(QStringLiteral("PRIMARY or UNIQUE KEY")));
    EXPECT_TRUE(responder.shown().front().detail.contains(QStringLiteral("insert into T values (1)")));
}

// A lost connection asks whether to connect again; "Повторить" runs the action
// again, "Отмена" leaves it.
TEST_F(Guard, ALostConnectionOffersToRepeatTheAction)
{
    // Built from the code pair this test treats as a lost connection; such an error turns the
    // usual error box into a question.
    const platform::db::DbError lost(platform::db::DbError::Details{
        QStringLiteral("Error writing data to the connection."), {335544721, 335544727}});
    // Each case gives the queued answers, how many runs throw, guarded()'s expected result and the
    // total run count. Tracing "lost again, then repeated": run 1 throws and gets Retry, run 2
    // throws and gets Retry, run 3 succeeds. That makes runs 3, shows two questions and returns
    // true.
    const struct
    {
        const char* name;
        std::vector<Button> answers;
        int failures; // how many runs lose the connection
        bool done;
        int runs;
    } cases[] = {
        {"repeated once", {Button::Retry}, 1, true, 2},
        {"cancelled", {Button::Cancel}, 1, false, 1},
        {"lost again, then repeated", {Button::Retry, Button::Retry}, 2, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Responder responder;
        for (Button answer : c.answers)
            responder.answer(answer);
        int runs = 0;
        // The action counts its runs and throws only while the count is within failures, so a
        // Retry after the last failure reruns it to success.
        EXPECT_EQ(platform::ui::guarded([&] {
                      if (++runs <= c.failures)
                          throw lost;
                  }),
                  c.done);
        EXPECT_EQ(runs, c.runs);
        // One question is shown per failure that was answered. Cancel ends after the first, so in
        // each case the box count equals the number of queued answers.
        ASSERT_EQ(responder.shown().size(), c.answers.size());
        for (const Shown& box : responder.shown()) {
            // Only the start and the end of the question are fixed; anything may sit between them.
            EXPECT_TRUE(box.text.startsWith(QStringLiteral("Соединение с базой данных потеряно.")));
            EXPECT_TRUE(box.text.endsWith(QStringLiteral("Подключиться к базе данных снова и повторить действие?")));
            EXPECT_EQ(box.buttons, (std::vector<Button>{Button::Retry, Button::Cancel}));
        }
    }
}

// An action's own message over the error underneath: the message stays the
// first line, the Russian cause follows, the engine's text is the detail; a
// library's English text reaches the detail only.
TEST_F(Guard, AnActionsMessageIsFollowedByItsRussianCause)
{
    // An engine error with its statement attached. The statement's procedure name is what the
    // detail must contain in the first case.
    const platform::db::DbError overflow =
        platform::db::DbError(
            platform::db::DbError::Details{QStringLiteral("Integer overflow."), {335544779}})
            .withStatement(QStringLiteral("select * from CHOICE_DATA_FOR_SELL_2(?, ?, ?, ?)"));
    // Each cause is thrown inside the action, which catches it and raises its own message through
    // failAction. A cause whose text equals the message is not repeated. A library exception's
    // English what() goes only to the detail, and bad_alloc gets a fixed Russian sentence with no
    // detail.
    const struct
    {
        const char* name;
        std::function<void()> cause;
        QString text;
        QString detailPart; // empty: no detail
    } cases[] = {
        {"engine error", [&] { throw overflow; },
         QStringLiteral("Ошибка выбора!\nЧисло при расчёте в базе данных вышло за допустимые пределы."),
         QStringLiteral("CHOICE_DATA_FOR_SELL_2")},
        {"program's own error", [] { throw AppError(QStringLiteral("Модуль данных продаж не создан")); },
         QStringLiteral("Ошибка выбора!\nМодуль данных продаж не создан"), QString()},
        {"the same message underneath", [] { throw AppError(QStringLiteral("Ошибка выбора!")); },
         QStringLiteral("Ошибка выбора!"), QString()},
        {"library's error", [] { throw std::out_of_range("vector::_M_range_check"); },
         QStringLiteral("Ошибка выбора!"), QStringLiteral("vector::_M_range_check")},
        {"no memory", [] { throw std::bad_alloc(); },
         QStringLiteral("Ошибка выбора!\nНедостаточно памяти для этого действия."), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Responder responder;
        EXPECT_FALSE(platform::ui::guarded([&] {
            // failAction is called inside the catch, while the cause is still the exception being
            // handled, so the box can combine the message with that cause.
            try {
                c.cause();
            } catch (...) {
                platform::ui::failAction(QStringLiteral("Ошибка выбора!"));
            }
        }));
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown().front().text, c.text);
        // An empty detailPart demands an empty detail, not just one missing the part.
        if (c.detailPart.isEmpty())
            EXPECT_TRUE(responder.shown().front().detail.isEmpty());
        else
            EXPECT_TRUE(responder.shown().front().detail.contains(c.detailPart));
    }
}

// A lost connection under an action's message offers to connect again, with the
// message first; only a write whose changes stay in the window says so.
TEST_F(Guard, ALostConnectionUnderAnActionsMessageOffersToRepeatIt)
{
    // A read-side lost connection, used bare for a load and through keepingUnsavedChanges for a
    // write.
    const platform::db::DbError lost(platform::db::DbError::Details{
        QStringLiteral("Error reading data from the connection."), {335544721, 335544726}});
    // Only the keepingUnsavedChanges variant must mention the unsaved changes left in the window;
    // the bare error must not.
    const struct
    {
        const char* name;
        platform::db::DbError error;
        bool unsaved;
    } cases[] = {
        {"a load", lost, false},
        {"a write that kept the edit", lost.keepingUnsavedChanges(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Responder responder;
        // One Retry is queued, so the rerun succeeds: guarded() returns true after exactly two
        // runs and one question.
        responder.answer(Button::Retry);
        int runs = 0;
        EXPECT_TRUE(platform::ui::guarded([&] {
            try {
                // Only the first run throws; the rerun after Retry passes straight through.
                if (++runs == 1)
                    throw c.error;
            } catch (...) {
                platform::ui::failAction(QStringLiteral("Ошибка выбора!"));
            }
        }));
        EXPECT_EQ(runs, 2);
        ASSERT_EQ(responder.shown().size(), 1u);
        const Shown& box = responder.shown().front();
        // The action's message comes first and the lost-connection sentence follows on the next
        // line; the streamed text is printed if the check fails.
        EXPECT_TRUE(
            box.text.startsWith(QStringLiteral("Ошибка выбора!\nСоединение с базой данных потеряно.")))
            << box.text.toStdString();
        EXPECT_EQ(box.text.contains(QStringLiteral("Несохранённые изменения остались в окне")), c.unsaved);
        EXPECT_EQ(box.buttons, (std::vector<Button>{Button::Retry, Button::Cancel}));
    }
}

TEST_F(Guard, GuardedPassesASuccessThrough)
{
    Responder responder;
    int runs = 0;
    // A successful action runs once, returns true and shows nothing.
    EXPECT_TRUE(platform::ui::guarded([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(responder.shown().empty());
}

TEST_F(Guard, GuardedSlotCatchesWhatAButtonHandlerThrows)
{
    Responder responder;
    QPushButton button;
    bool handled = false;
    // A handler without arguments on a signal that has one.
    QObject::connect(&button, &QPushButton::clicked, platform::ui::guardedSlot([&] {
        handled = true;
        throw AppError(QStringLiteral("Недопустимое значение!!!"));
    }));
    // click() emits clicked synchronously, so the handler has already run when this returns.
    button.click();
    EXPECT_TRUE(handled);
    expectOneErrorBox(responder, QStringLiteral("Недопустимое значение!!!"));
}

TEST_F(Guard, NotifyShowsWhatEscapesAnEventHandler)
{
    // The catch under test belongs to platform::ui::Application's event delivery, so the test
    // stops unless the running instance is one.
    ASSERT_NE(dynamic_cast<platform::ui::Application*>(QCoreApplication::instance()), nullptr);
    for (const ErrorCase& error : errorCases()) {
        SCOPED_TRACE(error.name);
        Responder responder;
        ThrowingObject target(error.fail);
        // The event is posted, not sent, so the throw happens during processEvents' delivery,
        // where the application's notification is on the path.
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        expectOneErrorBox(responder, error.shownText);

        // The event loop goes on: the next event is delivered normally.
        QObject afterwards;
        bool delivered = false;
        // A queued call is a second event on the same loop; its delivery shows that the earlier
        // exception did not stop event processing.
        QMetaObject::invokeMethod(
            &afterwards, [&] { delivered = true; }, Qt::QueuedConnection);
        QCoreApplication::processEvents();
        EXPECT_TRUE(delivered);
    }
}

// Runs without the fixture. It checks that Qt's own Russian translations are loaded, through the
// contexts Qt uses for a standard button and for the file dialog's name label.
TEST(Application, QtsOwnTextsAreRussian)
{
    // The texts Qt gives its standard buttons and its file dialog.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("&Имя файла:"));
}

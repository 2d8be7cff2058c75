// Dates typed into a date field key by key: the reading of the typing, and the
// field that shows it, takes it, or drops what is unfinished; its drop-down calendar.
#include "platform/ui/datefield.h"
#include "support/widgets.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(TypedDateTest, DayMonthAndYearKeyByKey)
{
    struct Case
    {
        const char* keys;
        QDate date;     // once the typing is whole; invalid while it is not
        const char* text; // what the field shows meanwhile
    } cases[] = {
        {"15032025", {2025, 3, 15}, "15.03.2025"},
        {"15.03.2025", {2025, 3, 15}, "15.03.2025"},
        {"5.3.2025", {2025, 3, 5}, "05.03.2025"},
        {"1/3/2025", {2025, 3, 1}, "01.03.2025"},
        // A first digit with no room for a second ends the section by itself.
        {"532025", {2025, 3, 5}, "05.03.2025"},
        {"3112", {}, "31.12.____"},
        {"2902", {}, "29.02.____"},
        {"29022024", {2024, 2, 29}, "29.02.2024"},
        // A whole year that makes no date waits for a correction.
        {"29022025", {}, "29.02.2025"},
        {"31042025", {}, "31.04.2025"},
        {"1", {}, "1_.__.____"},
        {"15.0", {}, "15.0_.____"},
    };
    for (const Case& c : cases) {
        TypedDate typed;
        for (const char* k = c.keys; *k; ++k)
            EXPECT_TRUE(typed.type(QLatin1Char(*k))) << c.keys << " at " << *k;
        EXPECT_EQ(typed.text(), QString::fromLatin1(c.text)) << c.keys;
        EXPECT_EQ(typed.date().value_or(QDate()), c.date) << c.keys;
    }
}

TEST(TypedDateTest, RefusesWhatCannotGoThereAndTakesDigitsBack)
{
    TypedDate typed;
    EXPECT_FALSE(typed.type(QLatin1Char('.'))); // nothing to end yet
    EXPECT_FALSE(typed.type(QLatin1Char('x')));
    EXPECT_FALSE(typed.backspace());
    for (QChar c : QStringLiteral("15032025"))
        typed.type(c);
    EXPECT_FALSE(typed.type(QLatin1Char('6'))); // the year is full
    EXPECT_FALSE(typed.type(QLatin1Char('.')));
    // Back over the year and the month's end into the month.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(typed.backspace());
    EXPECT_EQ(typed.text(), QStringLiteral("15.0_.____"));
    EXPECT_EQ(typed.cursorPosition(), 4);
    for (QChar c : QStringLiteral("42026"))
        typed.type(c);
    EXPECT_EQ(typed.date(), QDate(2026, 4, 15));
    // A two-digit year counts only when the typing ends.
    TypedDate shortYear;
    for (QChar c : QStringLiteral("010226"))
        shortYear.type(c);
    EXPECT_FALSE(shortYear.date().has_value());
    EXPECT_EQ(shortYear.date(true), QDate(2026, 2, 1));
}

// A field in a shown window with the focus, as the user meets it.
class DateFieldTyping : public ::testing::Test
{
protected:
    DateFieldTyping()
    {
        auto* layout = new QVBoxLayout(&window);
        field = new DateField(&window);
        field->setObjectName(QStringLiteral("field"));
        other = new QLineEdit(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        QApplication::processEvents();
    }

    QString shown() const { return field->findChild<QLineEdit*>()->text(); }

    QWidget window;
    DateField* field = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(DateFieldTyping, AWholeDateBecomesTheFieldsDateWhateverItShowedBefore)
{
    struct Case
    {
        QDate before;
        const char* keys;
        QDate after;
    } cases[] = {
        {{2026, 11, 1}, "15032025", {2025, 3, 15}},
        {{2026, 11, 1}, "15.03.2025", {2025, 3, 15}},
        {{2026, 11, 1}, "5.6.2025", {2025, 6, 5}},
        // Days the month shown before does not have.
        {{2026, 2, 1}, "31012025", {2025, 1, 31}},
        {{2026, 11, 1}, "31122025", {2025, 12, 31}},
        {{2026, 2, 10}, "29022024", {2024, 2, 29}},
        // The date the field has already.
        {{2025, 3, 15}, "15032025", {2025, 3, 15}},
        // An empty field.
        {{}, "15032025", {2025, 3, 15}},
        // A two-digit year, taken with Enter.
        {{2026, 11, 1}, "010226\n", {2026, 2, 1}},
    };
    for (const Case& c : cases) {
        field->setValue(c.before);
        support::typeKeys(&window, QStringLiteral("field"), QString::fromLatin1(c.keys));
        EXPECT_EQ(field->value(), c.after) << c.keys;
        EXPECT_EQ(shown(), c.after.toString(QStringLiteral("dd.MM.yyyy"))) << c.keys;
        other->setFocus();
    }
}

TEST_F(DateFieldTyping, TheTypingShowsAsItGoesAndAnUnfinishedDateIsDropped)
{
    field->setValue(QDate(2026, 11, 1));
    support::typeKeys(&window, QStringLiteral("field"), QStringLiteral("1503"));
    EXPECT_EQ(shown(), QStringLiteral("15.03.____"));
    EXPECT_EQ(field->value(), QDate(2026, 11, 1));
    support::pressKeys(field, QStringLiteral("\b\b4"));
    EXPECT_EQ(shown(), QStringLiteral("15.04.____"));
    // Esc drops the typing.
    support::pressKeys(field, QStringLiteral("\x1b"));
    EXPECT_EQ(shown(), QStringLiteral("01.11.2026"));
    EXPECT_EQ(field->value(), QDate(2026, 11, 1));

    // So does leaving the field.
    support::typeKeys(&window, QStringLiteral("field"), QStringLiteral("2802"));
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(field->value(), QDate(2026, 11, 1));
    EXPECT_EQ(shown(), QStringLiteral("01.11.2026"));

    // A year that makes no date stays for a correction and is not taken.
    support::typeKeys(&window, QStringLiteral("field"), QStringLiteral("31042025"));
    EXPECT_EQ(field->value(), QDate(2026, 11, 1));
    EXPECT_EQ(shown(), QStringLiteral("31.04.2025"));
    support::pressKeys(field, QStringLiteral("\b\b\b\b\b\b5"));
    support::pressKeys(field, QStringLiteral("2025"));
    EXPECT_EQ(field->value(), QDate(2025, 5, 31));
}

TEST_F(DateFieldTyping, TabLeavesTheFieldInOneStopBothWays)
{
    auto* second = new DateField(&window);
    window.layout()->addWidget(second);
    QWidget::setTabOrder(field, second);
    QWidget::setTabOrder(second, other);
    second->show();
    field->setValue(QDate(2026, 11, 1));
    field->setFocus();
    QApplication::processEvents();
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
        QApplication::processEvents();
        return QApplication::focusWidget();
    };
    EXPECT_EQ(press(Qt::Key_Tab, Qt::NoModifier), second);
    EXPECT_EQ(press(Qt::Key_Tab, Qt::NoModifier), other);
    EXPECT_EQ(press(Qt::Key_Backtab, Qt::ShiftModifier), second);
    EXPECT_EQ(press(Qt::Key_Backtab, Qt::ShiftModifier), field);
    EXPECT_EQ(field->value(), QDate(2026, 11, 1));
}

TEST_F(DateFieldTyping, AReadOnlyFieldTakesNoTyping)
{
    field->setValue(QDate(2026, 11, 1));
    field->setReadOnly(true);
    support::typeKeys(&window, QStringLiteral("field"), QStringLiteral("15032025"));
    EXPECT_EQ(field->value(), QDate(2026, 11, 1));
}

// The drop-down calendar opened by a click on the arrow shows all six weeks of the month whole, and
// its "Сегодня" and "Очистить" below them: June 2025 begins on a Sunday, so its 30th
// is on the sixth line.
TEST_F(DateFieldTyping, TheDropDownCalendarShowsItsSixthWeekAndItsButtons)
{
    field->setValue(QDate(2025, 6, 30));
    field->setFocus();
    const QPointF arrow(field->width() - 5, field->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, arrow, field->mapToGlobal(arrow), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &press);
    QApplication::processEvents();
    QCalendarWidget* calendar = field->calendarWidget();
    ASSERT_TRUE(calendar->isVisible());
    QWidget* popup = calendar->window();
    const auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(days, nullptr);
    const int lastLine = days->model()->rowCount() - 1;
    ASSERT_EQ(lastLine, 6); // the weekday names, then six weeks
    const QRect shown = days->viewport()->rect();
    const int lineHeight = days->fontMetrics().height();
    for (int line = 1; line <= lastLine; ++line) {
        const QRect r = days->visualRect(days->model()->index(line, 1));
        EXPECT_TRUE(shown.contains(r)) << "week " << line << " at " << r.y() << "+" << r.height() << " of "
                                       << shown.height();
        EXPECT_GE(r.height(), lineHeight) << "week " << line;
    }
    // The week's number, then its Monday.
    EXPECT_EQ(days->model()->index(lastLine, 1).data().toInt(), 30);
    const QRect inPopup(days->mapTo(popup, QPoint(0, 0)), days->size());
    EXPECT_TRUE(popup->rect().contains(inPopup));
    for (const char* name : {"todayButton", "clearButton"}) {
        const auto* button = calendar->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        const QRect r(button->mapTo(popup, QPoint(0, 0)), button->size());
        EXPECT_TRUE(popup->rect().contains(r)) << name;
        EXPECT_GE(button->height(), button->minimumSizeHint().height()) << name;
    }
    if (const QString dir = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR"); !dir.isEmpty())
        popup->grab().save(dir + QStringLiteral("/date-field-calendar.png"));
    popup->hide();
}

} // namespace

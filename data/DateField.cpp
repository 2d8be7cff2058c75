/*
 * Turns a QDateEdit into a date field that can be empty: the minimum date is the empty value and
 * shows as a blank. The popup calendar gains clear and today buttons, and each one sets the date
 * and then closes the popup.
 */
#include "data/DateField.h"

#include "platform/ui/localizer.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QPushButton>

namespace {

// The earliest date of the field: it stands for "no date".
const QDate kEmptyDate(1899, 12, 30);

} // namespace

DateField::DateField(QWidget* parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // QDateEdit shows specialValueText when the date equals the minimum, so with kEmptyDate as the
    // minimum and a space as the text, an empty field renders blank.
    setMinimumDate(kEmptyDate);
    setSpecialValueText(QStringLiteral(" "));
    setCalendarPopup(true);
    clearDate();

    auto* calendar = new QCalendarWidget(this);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setGridVisible(true);
    auto* buttons = new QHBoxLayout;
    auto* clear = new QPushButton(platform::ui::text("cxSDatePopupClear"), calendar);
    clear->setObjectName(QStringLiteral("clearButton"));
    auto* today = new QPushButton(platform::ui::text("cxSDatePopupToday"), calendar);
    today->setObjectName(QStringLiteral("todayButton"));
    buttons->addWidget(today);
    buttons->addWidget(clear);
    // The buttons join the calendar's own layout only when that layout is a QBoxLayout.
    if (auto* box = qobject_cast<QBoxLayout*>(calendar->layout()))
        box->addLayout(buttons);
    setCalendarWidget(calendar);
    connect(clear, &QPushButton::clicked, this, [this, calendar] {
        clearDate();
        // Hiding the calendar's window closes the drop-down once the choice is made.
        calendar->window()->hide();
    });
    connect(today, &QPushButton::clicked, this, [this, calendar] {
        setDate(QDate::currentDate());
        calendar->window()->hide();
    });
}

void DateField::setValue(const QDate& date)
{
    // A null or otherwise invalid QDate maps to the empty state instead of being passed to
    // setDate.
    if (date.isValid())
        setDate(date);
    else
        clearDate();
}

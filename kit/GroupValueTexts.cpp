/*
 * Fills in the cross-tab's texts and group values for calendar fields. The three show functions
 * share one template, which overwrites the given text only for a number that has a name. The two
 * group functions replace the value in place, or leave it as it was.
 */
#include "kit/GroupValueTexts.h"

#include "kit/GroupTexts.h"

#include <QDate>

using platform::pivot::PivotValue;

namespace GroupValueTexts {

namespace {

// The name `nameOf` gives a number, where it gives one.
template <class Name> void showName(const PivotValue& value, QString& text, Name nameOf)
{
    if (!value.isNumber())
        return;
    const QString name = nameOf(value.toInteger());
    if (!name.isEmpty())
        text = name;
}

} // namespace

void showMonth(const PivotValue& value, QString& text)
{
    showName(value, text, GroupTexts::monthName);
}

void showQuarter(const PivotValue& value, QString& text)
{
    showName(value, text, GroupTexts::quarterText);
}

void showWeekday(const PivotValue& value, QString& text)
{
    showName(value, text, GroupTexts::weekdayName);
}

void groupByQuarter(PivotValue& value)
{
    const QDate date = value.toDate();
    // Integer division puts months 1 to 3 in quarter 1, so May gives (5-1)/3+1 = 2; an invalid
    // date keeps its value.
    if (date.isValid())
        value = PivotValue::integer((date.month() - 1) / 3 + 1);
}

void groupByMonthNumber(PivotValue& value)
{
    if (!value.isText())
        return;
    const int month = GroupTexts::monthOfName(value.textValue());
    if (month > 0)
        value = PivotValue::integer(month);
}

} // namespace GroupValueTexts

#pragma once

// The group-value events of the cross-tabs' calendar fields: months, quarters and
// weekdays shown by their names, months grouped by their number, dates by their
// quarter. A value without a name keeps the text the cross-tab shows anyway.

#include "platform/pivot/pivotvalue.h"

#include <QString>

namespace GroupValueTexts {

// 1..12 as "Январь".."Декабрь".
void showMonth(const platform::pivot::PivotValue& value, QString& text);
// 1..4 as "1-й квартал".."4-й квартал".
void showQuarter(const platform::pivot::PivotValue& value, QString& text);
// 1..7 as "Понедельник".."Воскресенье".
void showWeekday(const platform::pivot::PivotValue& value, QString& text);

// A date groups by its quarter, 1 to 4.
void groupByQuarter(platform::pivot::PivotValue& value);
// A month's name groups by its number, so that the months come in calendar order.
void groupByMonthNumber(platform::pivot::PivotValue& value);

} // namespace GroupValueTexts

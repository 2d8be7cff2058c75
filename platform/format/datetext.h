#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>
#include <optional>

namespace platform::format {

// Date and time texts of the Russian locale, the way the original shows them.

// "dd.MM.yyyy"; an invalid date gives "".
QString dateToStr(QDate date);
// "HH:mm:ss"; an invalid time gives "".
QString timeToStr(QTime time);
// The date alone when the time of day is exactly midnight, else "dd.MM.yyyy HH:mm:ss".
QString dateTimeToStr(const QDateTime& dateTime);
// A date inside SQL or script text: "'dd.MM.yyyy'".
QString sqlDateLiteral(QDate date);

// A short date typed or stored as text: "d.M.yyyy", "d.M.yy" (a two-digit year is
// taken within 50 years before or 49 after the current year) or "d.M" (the current
// year); surrounding white space is ignored. Anything else, or a day that does not
// exist, gives nullopt.
std::optional<QDate> strToDate(QStringView text);
// A short date, optionally followed by a time "H:mm" or "H:mm:ss".
std::optional<QDateTime> strToDateTime(QStringView text);

// Nominative names as cross-tab headers show them: monthName(1) is "Январь";
// dayName(1) is "Понедельник" (days numbered as QDate::dayOfWeek, Monday = 1).
// Out-of-range numbers give "".
QString monthName(int month);
QString dayName(int dayOfWeek);

} // namespace platform::format

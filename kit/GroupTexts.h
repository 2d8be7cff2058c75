#pragma once

// The texts the cross-tabs show for the group values of their calendar fields:
// months, quarters and weekdays by number. A number outside the range has no text
// of its own, and the cross-tab shows what it would anyway.

#include <QString>
#include <array>
#include <cstdint>

namespace GroupTexts {

inline const std::array<const char*, 12>& monthNames()
{
    static const std::array<const char*, 12> names{"Январь",   "Февраль", "Март",   "Апрель",
                                                   "Май",      "Июнь",    "Июль",   "Август",
                                                   "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    return names;
}

// "Январь" for 1 ... "Декабрь" for 12; empty otherwise.
inline QString monthName(std::int64_t month)
{
    if (month < 1 || month > 12)
        return {};
    return QString::fromUtf8(monthNames()[static_cast<std::size_t>(month - 1)]);
}

// The number of a month's name (blanks around it ignored), 0 for any other text.
inline int monthOfName(const QString& name)
{
    const QString trimmed = name.trimmed();
    for (std::size_t i = 0; i < monthNames().size(); ++i)
        if (trimmed == QString::fromUtf8(monthNames()[i]))
            return static_cast<int>(i) + 1;
    return 0;
}

// "1-й квартал" ... "4-й квартал"; empty otherwise.
inline QString quarterText(std::int64_t quarter)
{
    if (quarter < 1 || quarter > 4)
        return {};
    return QString::fromUtf8("%1-й квартал").arg(quarter);
}

// "Понедельник" for 1 ... "Воскресенье" for 7; empty otherwise.
inline QString weekdayName(std::int64_t day)
{
    static const std::array<const char*, 7> names{"Понедельник", "Вторник", "Среда",      "Четверг",
                                                  "Пятница",     "Суббота", "Воскресенье"};
    if (day < 1 || day > 7)
        return {};
    return QString::fromUtf8(names[static_cast<std::size_t>(day - 1)]);
}

} // namespace GroupTexts

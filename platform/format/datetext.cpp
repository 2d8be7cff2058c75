/*
 * Writes and reads the dd.MM.yyyy and HH:mm:ss texts by hand, digit by digit. Parsing is built on
 * readNumber, which refuses overlong digit runs, and on readDate. strToDate requires readDate to
 * consume the whole trimmed text, while strToDateTime continues past it with an optional time.
 * QDate and QTime finally reject days and times that do not exist. dateTimeToStr leaves out a
 * midnight time, which strToDateTime reads back from a bare date as midnight.
 */
#include "platform/format/datetext.h"

#include <array>

namespace platform::format {

namespace {

constexpr std::array<const char16_t*, 12> monthNames = {u"Январь",   u"Февраль", u"Март",   u"Апрель",
                                                        u"Май",      u"Июнь",    u"Июль",   u"Август",
                                                        u"Сентябрь", u"Октябрь", u"Ноябрь", u"Декабрь"};
constexpr std::array<const char16_t*, 7> dayNames = {u"Понедельник", u"Вторник", u"Среда",      u"Четверг",
                                                     u"Пятница",     u"Суббота", u"Воскресенье"};

// Callers pass a day, month, hour, minute or second, all below 100, so two digits always suffice.
void appendTwoDigits(QString& out, int value)
{
    out += QChar(u'0' + value / 10);
    out += QChar(u'0' + value % 10);
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads an unsigned decimal number of 1..maxDigits digits at `pos`.
std::optional<int> readNumber(QStringView text, qsizetype& pos, int maxDigits)
{
    int value = 0;
    int digits = 0;
    while (pos < text.size() && isAsciiDigit(text[pos]) && digits < maxDigits) {
        value = value * 10 + (text[pos].unicode() - u'0');
        ++pos;
        ++digits;
    }
    // A digit right after maxDigits digits fails the whole number rather than splitting it, so
    // "123.4" has no day.
    if (digits == 0 || (pos < text.size() && isAsciiDigit(text[pos])))
        return std::nullopt;
    return value;
}

int expandTwoDigitYear(int year)
{
    // The year is placed in the century of the pivot (current year minus 50) and moved up one
    // century if it falls below the pivot, giving a year from the pivot to the pivot plus 99.
    const int pivot = QDate::currentDate().year() - 50;
    int full = pivot / 100 * 100 + year;
    if (full < pivot)
        full += 100;
    return full;
}

// Parses a date at the start of `text`, leaving `pos` after it.
std::optional<QDate> readDate(QStringView text, qsizetype& pos)
{
    const auto day = readNumber(text, pos, 2);
    if (!day || pos >= text.size() || text[pos] != u'.')
        return std::nullopt;
    ++pos;
    const auto month = readNumber(text, pos, 2);
    if (!month)
        return std::nullopt;
    // With no third part ("d.M") the current year applies.
    int year = QDate::currentDate().year();
    if (pos < text.size() && text[pos] == u'.') {
        ++pos;
        const qsizetype start = pos;
        const auto y = readNumber(text, pos, 4);
        if (!y)
            return std::nullopt;
        // Only two or four year digits are accepted: "1.2.3" and "1.2.123" fail.
        const qsizetype digits = pos - start;
        if (digits == 2)
            year = expandTwoDigitYear(*y);
        else if (digits == 4)
            year = *y;
        else
            return std::nullopt;
    }
    // QDate rejects days that do not exist, such as 31.04 or 29.02 of a non-leap year.
    const QDate date(year, *month, *day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

QString dateToStr(QDate date)
{
    if (!date.isValid())
        return QString();
    QString out;
    out.reserve(10);
    appendTwoDigits(out, date.day());
    out += u'.';
    appendTwoDigits(out, date.month());
    out += u'.';
    const int year = date.year();
    if (year < 0)
        out += u'-';
    const QString digits = QString::number(year < 0 ? -year : year);
    // The year is zero-padded to four digits after any sign: year 5 gives "0005", year -44 gives
    // "-0044"; years above 9999 keep all their digits.
    out += QString(4 - std::min<qsizetype>(digits.size(), 4), u'0');
    out += digits;
    return out;
}

QString timeToStr(QTime time)
{
    if (!time.isValid())
        return QString();
    QString out;
    out.reserve(8);
    appendTwoDigits(out, time.hour());
    out += u':';
    appendTwoDigits(out, time.minute());
    out += u':';
    appendTwoDigits(out, time.second());
    return out;
}

QString dateTimeToStr(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return QString();
    const QTime time = dateTime.time();
    // Exactly midnight prints as the date alone, and strToDateTime reads a bare date back as
    // midnight.
    if (time == QTime(0, 0))
        return dateToStr(dateTime.date());
    return dateToStr(dateTime.date()) + u' ' + timeToStr(time);
}

QString sqlDateLiteral(QDate date)
{
    // The text holds only digits and dots, so it needs no quote escaping.
    return u'\'' + dateToStr(date) + u'\'';
}

std::optional<QDate> strToDate(QStringView text)
{
    text = text.trimmed();
    qsizetype pos = 0;
    const auto date = readDate(text, pos);
    if (!date || pos != text.size())
        return std::nullopt;
    return date;
}

std::optional<QDateTime> strToDateTime(QStringView text)
{
    text = text.trimmed();
    qsizetype pos = 0;
    const auto date = readDate(text, pos);
    if (!date)
        return std::nullopt;
    if (pos == text.size())
        return QDateTime(*date, QTime(0, 0));
    // At least one white-space character must separate the date from the time; any further ones
    // are skipped.
    if (!text[pos].isSpace())
        return std::nullopt;
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
    const auto hour = readNumber(text, pos, 2);
    if (!hour || pos >= text.size() || text[pos] != u':')
        return std::nullopt;
    ++pos;
    const auto minute = readNumber(text, pos, 2);
    if (!minute)
        return std::nullopt;
    int second = 0;
    if (pos < text.size() && text[pos] == u':') {
        ++pos;
        const auto s = readNumber(text, pos, 2);
        if (!s)
            return std::nullopt;
        second = *s;
    }
    const QTime time(*hour, *minute, second);
    // Any text left after the time fails, and QTime rejects values such as hour 24 or minute 60.
    if (pos != text.size() || !time.isValid())
        return std::nullopt;
    return QDateTime(*date, time);
}

QString monthName(int month)
{
    if (month < 1 || month > 12)
        return QString();
    return QString::fromUtf16(monthNames[month - 1]);
}

QString dayName(int dayOfWeek)
{
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return QString();
    return QString::fromUtf16(dayNames[dayOfWeek - 1]);
}

} // namespace platform::format

/*
 * Checks the Russian-style date text helpers. dateToStr, timeToStr and dateTimeToStr write
 * day.month.year and hh:mm:ss. strToDate and strToDateTime read such text back into optionals that
 * are empty when the text is refused. monthName and dayName give Russian names. The year-dependent
 * cases compare against thisYear, which is read when the test program starts.
 */
#include "platform/format/datetext.h"

#include "qtprinters.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::format;

TEST(DateText, ShortDateLongTimeAndDateTime)
{
    EXPECT_EQ(dateToStr(QDate(2013, 6, 1)), "01.06.2013");
    // Years below 1000 are padded to four digits.
    EXPECT_EQ(dateToStr(QDate(987, 12, 31)), "31.12.0987");
    EXPECT_EQ(dateToStr(QDate()), "");
    EXPECT_EQ(timeToStr(QTime(7, 5, 9)), "07:05:09");
    // Milliseconds are dropped, not rounded, so 23:59:59.999 stays 23:59:59.
    EXPECT_EQ(timeToStr(QTime(23, 59, 59, 999)), "23:59:59");
    // Exact midnight is written as the date alone; a single millisecond past midnight is enough to
    // add the time.
    EXPECT_EQ(dateTimeToStr(QDateTime(QDate(2013, 6, 1), QTime(0, 0))), "01.06.2013");
    EXPECT_EQ(dateTimeToStr(QDateTime(QDate(2013, 6, 1), QTime(0, 0, 0, 1))), "01.06.2013 00:00:00");
    EXPECT_EQ(dateTimeToStr(QDateTime(QDate(2013, 6, 1), QTime(14, 30))), "01.06.2013 14:30:00");
    EXPECT_EQ(sqlDateLiteral(QDate(2024, 2, 29)), "'29.02.2024'");
}

struct DateCase
{
    const char16_t* text;
    QDate expected; // invalid: the text is refused
};

class StrToDate : public ::testing::TestWithParam<DateCase>
{
};

TEST_P(StrToDate, ReadsShortDates)
{
    const auto parsed = strToDate(QStringView(GetParam().text));
    const QDate expected = GetParam().expected;
    // An invalid expected QDate marks text that must be refused; only then is the optional
    // required to be empty.
    ASSERT_EQ(parsed.has_value(), expected.isValid()) << QString::fromUtf16(GetParam().text).toStdString();
    if (parsed) {
        EXPECT_EQ(*parsed, expected);
    }
}

// "5.3", which has no year, is expected to land in this year.
const int thisYear = QDate::currentDate().year();

// Accepted: surrounding spaces, unpadded day and month, a two-digit year and a missing year.
// Refused: 29 February of a non-leap year, day 32, month 13, empty text, a word, trailing
// characters, "/" separators, a three-digit year, a three-digit day and an appended time.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrToDate,
    ::testing::Values(DateCase{u"01.06.2013", QDate(2013, 6, 1)}, DateCase{u" 1.6.2013 ", QDate(2013, 6, 1)},
                      DateCase{u"29.02.2024", QDate(2024, 2, 29)}, DateCase{u"01.06.13", QDate(2013, 6, 1)},
                      DateCase{u"5.3", QDate(thisYear, 3, 5)}, DateCase{u"29.02.2023", QDate()},
                      DateCase{u"32.01.2013", QDate()}, DateCase{u"01.13.2013", QDate()},
                      DateCase{u"", QDate()}, DateCase{u"сегодня", QDate()},
                      DateCase{u"01.06.2013x", QDate()}, DateCase{u"01/06/2013", QDate()},
                      DateCase{u"01.06.201", QDate()}, DateCase{u"001.06.2013", QDate()},
                      DateCase{u"01.06.2013 10:00", QDate()}));

TEST(DateText, TwoDigitYearsStayWithinFiftyYearsOfToday)
{
    // The window runs from 50 years back to 49 ahead. With thisYear 2025, past is 75 and
    // "01.01.75" reads as 1975, while future is 74 and "01.01.74" reads as 2074.
    const int past = (thisYear - 50) % 100;
    const int future = (thisYear + 49) % 100;
    // The arg call pads to two digits, so a year like 5 is written "05".
    const QString pastText = QStringLiteral("01.01.%1").arg(past, 2, 10, QChar(u'0'));
    const QString futureText = QStringLiteral("01.01.%1").arg(future, 2, 10, QChar(u'0'));
    EXPECT_EQ(strToDate(pastText)->year(), thisYear - 50);
    EXPECT_EQ(strToDate(futureText)->year(), thisYear + 49);
}

TEST(DateText, DateTimeTexts)
{
    EXPECT_EQ(strToDateTime(u"01.06.2013 14:30:05"), QDateTime(QDate(2013, 6, 1), QTime(14, 30, 5)));
    // An unpadded hour and missing seconds are accepted; missing seconds read as zero.
    EXPECT_EQ(strToDateTime(u"01.06.2013 9:05"), QDateTime(QDate(2013, 6, 1), QTime(9, 5)));
    EXPECT_EQ(strToDateTime(u"01.06.2013"), QDateTime(QDate(2013, 6, 1), QTime(0, 0)));
    EXPECT_FALSE(strToDateTime(u"01.06.2013 25:00"));
    // An hour with no minutes is refused, and so is a time joined to the date without a space.
    EXPECT_FALSE(strToDateTime(u"01.06.2013 10"));
    EXPECT_FALSE(strToDateTime(u"01.06.201310:00"));
    // What dateTimeToStr writes reads back.
    const QDateTime moment(QDate(1999, 12, 31), QTime(23, 59, 58));
    // Because this moment is not at midnight, dateTimeToStr writes its seconds, and strToDateTime
    // must read the whole text back.
    EXPECT_EQ(strToDateTime(dateTimeToStr(moment)), moment);
}

TEST(DateText, RussianMonthAndDayNames)
{
    const QStringList months = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(monthName(m), months[m - 1]);
    // QDate::dayOfWeek counts Monday as 1, and 1 January 2024 is a Monday.
    EXPECT_EQ(dayName(QDate(2024, 1, 1).dayOfWeek()), "Понедельник");
    EXPECT_EQ(dayName(QDate(2024, 1, 3).dayOfWeek()), "Среда");
    EXPECT_EQ(dayName(QDate(2024, 1, 7).dayOfWeek()), "Воскресенье");
    // Out-of-range numbers give an empty name instead of failing.
    EXPECT_EQ(monthName(0), "");
    EXPECT_EQ(monthName(13), "");
    EXPECT_EQ(dayName(8), "");
}

} // namespace

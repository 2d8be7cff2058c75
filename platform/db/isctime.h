#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <ibase.h>

// Firebird keeps a date as days since 17 November 1858 (the modified Julian day)
// and a time as ten-thousandths of a second since midnight.
namespace platform::db {

inline constexpr qint64 iscDateJulianOffset = 2400001;

inline QDate iscToDate(ISC_DATE d)
{
    return QDate::fromJulianDay(qint64(d) + iscDateJulianOffset);
}
inline QTime iscToTime(ISC_TIME t)
{
    return QTime::fromMSecsSinceStartOfDay(int(t / 10));
}
inline QDateTime iscToDateTime(const ISC_TIMESTAMP& ts)
{
    return QDateTime(iscToDate(ts.timestamp_date), iscToTime(ts.timestamp_time));
}
inline ISC_DATE dateToIsc(const QDate& d)
{
    return ISC_DATE(d.toJulianDay() - iscDateJulianOffset);
}
inline ISC_TIME timeToIsc(const QTime& t)
{
    return ISC_TIME(t.msecsSinceStartOfDay()) * 10;
}

} // namespace platform::db

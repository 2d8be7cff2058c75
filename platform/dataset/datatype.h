#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <cstdint>

namespace platform::dataset {

// The value types a column stores. Firebird's types map onto them when a query
// fetches: SMALLINT and INTEGER -> Int32, BIGINT -> Int64, NUMERIC/DECIMAL with one
// to four fractional digits -> Money (exact), with more -> Double that keeps the
// digits as the column's decimal scale (sums stay exact), FLOAT and DOUBLE
// PRECISION -> Double, BOOLEAN -> Bool, DATE,
// TIME, TIMESTAMP -> Date, Time, Timestamp, CHAR, VARCHAR and text blobs -> String,
// other blobs -> Blob.
enum class DataType
{
    Int32,
    Int64,
    Double,
    Money,
    Bool,
    Date,
    Time,
    Timestamp,
    String,
    Blob,
};

// Russian name of a type, for messages.
QString dataTypeName(DataType type);

// Dates, times and timestamps are held the way Firebird sends them, so a fetch
// copies them without conversion:
//   date      days since 17.11.1858 (ISC_DATE);
//   time      ten-thousandths of a second since midnight (ISC_TIME);
//   timestamp date * ticksPerDay + time.
namespace temporal {

constexpr std::int64_t ticksPerSecond = 10000;
constexpr std::int64_t ticksPerDay = 86400 * ticksPerSecond;
// QDate's Julian day number of Firebird's day 0 (17.11.1858).
constexpr std::int64_t julianDayOfDayZero = 2400001;

inline std::int32_t daysFromDate(QDate date)
{
    return static_cast<std::int32_t>(date.toJulianDay() - julianDayOfDayZero);
}
inline QDate dateFromDays(std::int64_t days)
{
    return QDate::fromJulianDay(days + julianDayOfDayZero);
}
inline std::int32_t ticksFromTime(QTime time)
{
    return static_cast<std::int32_t>(time.msecsSinceStartOfDay()) * 10;
}
inline QTime timeFromTicks(std::int64_t ticks)
{
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ticks / 10));
}
inline std::int64_t stampFromDateTime(const QDateTime& value)
{
    return std::int64_t(daysFromDate(value.date())) * ticksPerDay + ticksFromTime(value.time());
}
inline QDateTime dateTimeFromStamp(std::int64_t stamp)
{
    std::int64_t days = stamp / ticksPerDay;
    std::int64_t ticks = stamp % ticksPerDay;
    if (ticks < 0) {
        ticks += ticksPerDay;
        --days;
    }
    return QDateTime(dateFromDays(days), timeFromTicks(ticks));
}

} // namespace temporal

} // namespace platform::dataset

/*
 * Converts a PivotValue between its stored forms and Qt dates, integers, reals, money and display
 * text, and orders values against each other. Dates are held as days since day zero and date-times
 * as ticks of 1/10000 s since day zero's midnight, both in the integer field, so the date
 * conversions share floorDiv and dateOfDays. compare ranks nulls, then numbers and dates, then
 * texts.
 */
#include "platform/pivot/pivotvalue.h"

#include "platform/format/datetext.h"
#include "platform/format/formatfloat.h"
#include "platform/pivot/pivotsource.h"

#include <cmath>

namespace platform::pivot {

namespace {

// Rounds the quotient toward negative infinity, so a date-time one tick before day zero falls on
// day -1 rather than day 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    // C++ division truncates toward zero, so one is taken off when there is a remainder and the
    // signs differ: -7 / 2 gives -3, then -4.
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

QDate dateOfDays(std::int64_t days)
{
    // Adding day zero's Julian day number turns a day count into QDate's own numbering.
    return QDate::fromJulianDay(days + temporal::julianDayOfDayZero);
}

// Dates order among numbers by their day; a date-time by its fractional day.
double magnitude(const PivotValue& v)
{
    switch (v.type()) {
    case PivotValue::Type::Date:
        return static_cast<double>(v.raw());
    case PivotValue::Type::DateTime:
        // A fractional day: noon of day 10 gives 10.5, which orders just above the Date 10.
        return static_cast<double>(v.raw()) / static_cast<double>(temporal::ticksPerDay);
    default:
        return v.toReal();
    }
}

} // namespace

PivotValue PivotValue::date(QDate date)
{
    if (!date.isValid())
        return {};
    return dateDays(date.toJulianDay() - temporal::julianDayOfDayZero);
}

PivotValue PivotValue::dateTime(const QDateTime& value)
{
    if (!value.isValid())
        return {};
    const std::int64_t days = value.date().toJulianDay() - temporal::julianDayOfDayZero;
    // Milliseconds times 10 give ticks, so a QDateTime converts with no loss.
    const std::int64_t ticks = std::int64_t(value.time().msecsSinceStartOfDay()) * 10;
    return dateTimeStamp(days * temporal::ticksPerDay + ticks);
}

std::int64_t PivotValue::toInteger() const
{
    switch (type_) {
    case Type::Integer:
    case Type::Boolean:
    case Type::Date:
        return int_;
    case Type::DateTime:
        return floorDiv(int_, temporal::ticksPerDay);
    case Type::Real:
        // Non-finite reals (NaN or infinities) read as 0.
        return std::isfinite(real_) ? format::roundHalfEven(real_) : 0;
    case Type::Money:
        // The raw ten-thousandths divided by Money::unit give whole currency units before
        // rounding.
        return format::roundHalfEven(static_cast<double>(int_) / format::Money::unit);
    default:
        return 0;
    }
}

double PivotValue::toReal() const
{
    switch (type_) {
    case Type::Integer:
    case Type::Boolean:
    case Type::Date:
        return static_cast<double>(int_);
    case Type::DateTime:
        return static_cast<double>(int_) / static_cast<double>(temporal::ticksPerDay);
    case Type::Real:
        return real_;
    case Type::Money:
        return format::Money::fromRaw(int_).toDouble();
    default:
        return 0.0;
    }
}

format::Money PivotValue::toMoney() const
{
    switch (type_) {
    case Type::Money:
        return format::Money::fromRaw(int_);
    case Type::Integer:
    case Type::Boolean:
        return format::Money::fromInteger(int_);
    case Type::Real:
        return std::isfinite(real_) ? format::Money::fromDouble(real_) : format::Money();
    default:
        return format::Money();
    }
}

QDate PivotValue::toDate() const
{
    if (type_ == Type::Date)
        return dateOfDays(int_);
    if (type_ == Type::DateTime)
        return dateOfDays(floorDiv(int_, temporal::ticksPerDay));
    return {};
}

QDateTime PivotValue::toDateTime() const
{
    // A Date becomes that day's midnight.
    if (type_ == Type::Date)
        return QDateTime(dateOfDays(int_), QTime(0, 0));
    if (type_ != Type::DateTime)
        return {};
    const std::int64_t days = floorDiv(int_, temporal::ticksPerDay);
    // Because days are floored, the remainder lies in [0, ticksPerDay) even for negative stamps;
    // dividing it by 10 gives milliseconds.
    const std::int64_t ticks = int_ - days * temporal::ticksPerDay;
    return QDateTime(dateOfDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ticks / 10)));
}

QString PivotValue::toDisplayText() const
{
    switch (type_) {
    case Type::Null:
        return {};
    case Type::Integer:
        return QString::number(int_);
    case Type::Real:
        return format::floatToStr(real_);
    case Type::Money:
        return format::floatToStr(format::Money::fromRaw(int_));
    case Type::Boolean:
        return int_ ? QStringLiteral("Истина") : QStringLiteral("Ложь");
    case Type::Date:
        return format::dateToStr(toDate());
    case Type::DateTime:
        // A date-time at midnight is a date as the database delivers it: no time shown.
        return format::dateTimeToStr(toDateTime());
    case Type::Text:
        return text_;
    }
    return {};
}

int PivotValue::compare(const PivotValue& a, const PivotValue& b)
{
    // Nulls rank first and texts last; every other type ranks as a number.
    auto rank = [](const PivotValue& v) { return v.isNull() ? 0 : v.isText() ? 2 : 1; };
    const int ra = rank(a);
    const int rb = rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    // Two nulls are equal.
    if (ra == 0)
        return 0;
    if (ra == 2)
        return a.text_.compare(b.text_);
    // Exact comparison where both sides are the same integer-like type.
    if (a.type_ == b.type_ && a.type_ != Type::Real)
        return a.int_ < b.int_ ? -1 : a.int_ > b.int_ ? 1 : 0;
    // Mixed types compare through magnitude, so the Integer 10 equals the Date of day 10, and
    // Money compares by its value in currency units.
    const double x = magnitude(a);
    const double y = magnitude(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

} // namespace platform::pivot

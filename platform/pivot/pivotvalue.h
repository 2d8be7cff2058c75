#pragma once

#include "platform/format/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>

namespace platform::pivot {

// One value of the cross-tab: a group value, a record's field value or a cell's
// summary. Small and cheap to copy; a text shares its QString.
class PivotValue
{
public:
    enum class Type : std::uint8_t
    {
        Null,
        Integer,
        Real,
        Money,
        Boolean,
        Date,     // days since 17.11.1858
        DateTime, // days * ticksPerDay + ticks of 1/10000 s
        Text,
    };

    PivotValue() = default;
    static PivotValue integer(std::int64_t v) { return PivotValue(Type::Integer, v); }
    static PivotValue real(double v)
    {
        PivotValue p;
        p.type_ = Type::Real;
        p.real_ = v;
        return p;
    }
    static PivotValue money(format::Money v) { return PivotValue(Type::Money, v.raw()); }
    static PivotValue boolean(bool v) { return PivotValue(Type::Boolean, v ? 1 : 0); }
    static PivotValue dateDays(std::int64_t days) { return PivotValue(Type::Date, days); }
    static PivotValue date(QDate date);
    static PivotValue dateTimeStamp(std::int64_t stamp) { return PivotValue(Type::DateTime, stamp); }
    static PivotValue dateTime(const QDateTime& value);
    static PivotValue text(QString v)
    {
        PivotValue p;
        p.type_ = Type::Text;
        p.text_ = std::move(v);
        return p;
    }

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isText() const { return type_ == Type::Text; }
    // Integer, Real, Money, Boolean: a number that sums and divides.
    bool isNumber() const
    {
        return type_ == Type::Integer || type_ == Type::Real || type_ == Type::Money ||
               type_ == Type::Boolean;
    }

    // Conversions; a null or a text converts to 0 (texts that hold numbers are not parsed).
    std::int64_t toInteger() const;
    double toReal() const;
    format::Money toMoney() const;
    // Dates and date-times give their calendar date; other values an invalid date.
    QDate toDate() const;
    QDateTime toDateTime() const;
    const QString& textValue() const { return text_; }
    // The stored integer of the integer-like types (days, stamps, ten-thousandths).
    std::int64_t raw() const { return int_; }

    // The text the cross-tab shows when no format or event says otherwise, in the
    // Russian notation: decimal comma, dates "dd.MM.yyyy".
    QString toDisplayText() const;

    // The order of values: empty first, then numbers and dates by magnitude, then
    // texts (compared by code points here; group headers use the Russian collation).
    static int compare(const PivotValue& a, const PivotValue& b);
    friend bool operator==(const PivotValue& a, const PivotValue& b) { return compare(a, b) == 0; }
    friend bool operator<(const PivotValue& a, const PivotValue& b) { return compare(a, b) < 0; }

private:
    PivotValue(Type type, std::int64_t v) : type_(type), int_(v) {}

    Type type_ = Type::Null;
    union {
        std::int64_t int_ = 0;
        double real_;
    };
    QString text_;
};

} // namespace platform::pivot

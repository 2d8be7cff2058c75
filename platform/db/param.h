#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <cstdint>
#include <ibase.h>
#include <string>
#include <string_view>

namespace platform::db {

// The value of one named parameter of a statement. A parameter never set is
// NULL. The setter chosen decides how the value travels to Firebird (an integer,
// a scaled decimal, a double, UTF-8 text, ...), and Firebird converts it to the
// parameter's declared type. Setting a value costs no allocation once the text
// buffer has grown to the longest text seen, so a prepared insert can be run
// for every row with new values cheaply.
class Param
{
public:
    enum class Kind : uint8_t
    {
        Null,
        Integer, // int64, scale 0
        Decimal, // int64 count of 10^-scale units
        Double,
        Text,   // UTF-8; a text blob when the parameter is a blob
        Binary, // octets; a binary blob when the parameter is a blob
        Date,
        Time,
        Timestamp,
        Boolean
    };

    explicit Param(QString name) : name_(std::move(name)) {}

    const QString& name() const { return name_; }
    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }

    void setNull() { kind_ = Kind::Null; }
    void setInt32(int32_t v) { setInt64(v); }
    void setInt64(int64_t v)
    {
        kind_ = Kind::Integer;
        int_ = v;
        scale_ = 0;
    }
    // A decimal given as a count of units of 10^-scale: setDecimal(12345, 2) is 123.45.
    void setDecimal(int64_t scaled, int scale)
    {
        kind_ = Kind::Decimal;
        int_ = scaled;
        scale_ = scale;
    }
    // A decimal given as text: optional sign, digits, "." or "," and digits.
    // Throws DbError when the text is no such number.
    void setDecimal(QStringView text);
    void setDouble(double v)
    {
        kind_ = Kind::Double;
        double_ = v;
    }
    void setBool(bool v)
    {
        kind_ = Kind::Boolean;
        int_ = v ? 1 : 0;
    }
    void setText(const QString& text);
    void setUtf8(std::string_view utf8)
    {
        kind_ = Kind::Text;
        bytes_.assign(utf8.data(), utf8.size());
    }
    void setBinary(const QByteArray& bytes);
    void setBinary(std::string_view bytes)
    {
        kind_ = Kind::Binary;
        bytes_.assign(bytes.data(), bytes.size());
    }
    // An invalid date, time or timestamp sets NULL.
    void setDate(const QDate& date);
    void setTime(const QTime& time);
    void setTimestamp(const QDateTime& timestamp);
    void setIscDate(ISC_DATE date)
    {
        kind_ = Kind::Date;
        date_ = date;
    }
    void setIscTime(ISC_TIME time)
    {
        kind_ = Kind::Time;
        time_ = time;
    }
    void setIscTimestamp(ISC_DATE date, ISC_TIME time)
    {
        kind_ = Kind::Timestamp;
        date_ = date;
        time_ = time;
    }
    // A QVariant by its type: null/invalid, bool, integers, double, QString,
    // QByteArray, QDate, QTime, QDateTime. Other types travel as their text.
    void setValue(const QVariant& value);

    // The value held (for statements that write it into their message).
    int64_t intValue() const { return int_; }
    int scale() const { return scale_; }
    double doubleValue() const { return double_; }
    ISC_DATE iscDate() const { return date_; }
    ISC_TIME iscTime() const { return time_; }
    const std::string& bytes() const { return bytes_; }

private:
    QString name_;
    Kind kind_ = Kind::Null;
    int scale_ = 0;
    int64_t int_ = 0;
    double double_ = 0;
    ISC_DATE date_ = 0;
    ISC_TIME time_ = 0;
    std::string bytes_;
};

} // namespace platform::db

/*
 * Param's setters that need more than a plain assignment: parsing decimal text, checking text
 * before its UTF-8 encoding, turning Qt dates and times into Firebird's day and tenth-millisecond
 * counts, and choosing a setter from a QVariant's type. Each ends in one of the inline setters,
 * which set kind_ and the value fields that statements later read.
 */
#include "platform/db/param.h"

#include "platform/db/dberror.h"
#include "platform/db/isctime.h"

#include <limits>

namespace platform::db {

void Param::setDecimal(QStringView text)
{
    // Digits accumulate into one int64 and scale counts digits after the separator: "-12,50" gives
    // negative, value 1250, scale 2, so setDecimal(-1250, 2).
    const QStringView t = text.trimmed();
    int64_t value = 0;
    int scale = 0;
    bool negative = false;
    bool digits = false;
    bool point = false;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if ((c == u'.' || c == u',') && !point) {
            point = true;
            continue;
        }
        // A non-ASCII digit is refused because d is taken as the offset from '0'. A second
        // separator also ends the loop here.
        if (!c.isDigit() || c.unicode() > 127)
            break;
        const int d = c.unicode() - u'0';
        // Stops before value * 10 + d would pass the int64 maximum; the loop then ends early, so
        // the check below throws instead of wrapping.
        if (value > (std::numeric_limits<int64_t>::max() - d) / 10)
            break;
        value = value * 10 + d;
        digits = true;
        if (point)
            ++scale;
    }
    // Rejects empty text, a lone sign or separator, and anything left unread, such as "1.2.3".
    if (!digits || i != t.size())
        throw DbError(QStringLiteral("«%1» не является допустимым десятичным числом (параметр %2)")
                          .arg(text.toString(), name_));
    setDecimal(negative ? -value : value, scale);
}

void Param::setText(const QString& text)
{
    // Half of a surrogate pair has no UTF-8 form; converted, it would become
    // U+FFFD without a word.
    if (!text.isValidUtf16())
        throw DbError(
            QStringLiteral("Текст параметра %1 содержит недопустимый символ (половину суррогатной пары "
                           "UTF-16) и не может быть передан в базу данных")
                .arg(name_));
    kind_ = Kind::Text;
    const QByteArray utf8 = text.toUtf8();
    bytes_.assign(utf8.constData(), size_t(utf8.size()));
}

void Param::setBinary(const QByteArray& bytes)
{
    setBinary(std::string_view(bytes.constData(), size_t(bytes.size())));
}

void Param::setDate(const QDate& date)
{
    if (date.isValid())
        setIscDate(dateToIsc(date));
    else
        setNull();
}

void Param::setTime(const QTime& time)
{
    if (time.isValid())
        setIscTime(timeToIsc(time));
    else
        setNull();
}

void Param::setTimestamp(const QDateTime& timestamp)
{
    if (timestamp.isValid())
        setIscTimestamp(dateToIsc(timestamp.date()), timeToIsc(timestamp.time()));
    else
        setNull();
}

void Param::setValue(const QVariant& value)
{
    // Qt counts an invalid QVariant as null too, so it sends NULL.
    if (value.isNull()) {
        setNull();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        setBool(value.toBool());
        break;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        setInt64(value.toLongLong());
        break;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        setInt64(int64_t(value.toULongLong()));
        break;
    case QMetaType::Float:
    case QMetaType::Double:
        setDouble(value.toDouble());
        break;
    case QMetaType::QByteArray:
        setBinary(value.toByteArray());
        break;
    case QMetaType::QDate:
        setDate(value.toDate());
        break;
    case QMetaType::QTime:
        setTime(value.toTime());
        break;
    case QMetaType::QDateTime:
        setTimestamp(value.toDateTime());
        break;
    // QString and every unlisted type go as their toString() text.
    default:
        setText(value.toString());
        break;
    }
}

} // namespace platform::db

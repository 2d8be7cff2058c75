/*
 * Stores one dataset column in a form chosen by its type: integer-like values, including the codes
 * of a String column, go into a packed integer store, while Double and Blob each keep their own
 * vector. A lazily allocated bit mask marks the null rows. String text is interned into a
 * per-column dictionary, an open-addressing hash table keyed by UTF-8 bytes. Readers convert
 * between types on the fly, and every write of a QVariant goes through rawFromVariant or
 * setValue's own branches, which throw DatasetError rather than store a bad value. appendValue
 * builds on appendNull and setValue, and rolls the new row back if the conversion throws.
 */
#include "platform/dataset/column.h"

#include "platform/dataset/dataseterror.h"
#include "platform/format/formatfloat.h"

#include <QLocale>
#include <cmath>
#include <cstring>

namespace platform::dataset {

// --- NullMask ---------------------------------------------------------------

void NullMask::set(std::size_t row, bool null)
{
    // A row's bit is bit (row & 63) of word (row >> 6): row 130 is bit 2 of word 2.
    const std::size_t word = row >> 6;
    // Clearing a bit past the allocated words changes nothing, since such rows already read as not
    // null, so a column that never holds a null never allocates any words.
    if (!null && word >= words_.size())
        return;
    if (word >= words_.size())
        words_.resize(word + 1, 0);
    const std::uint64_t bit = std::uint64_t(1) << (row & 63);
    if (null)
        words_[word] |= bit;
    else
        words_[word] &= ~bit;
}

void NullMask::insert(std::size_t row, bool null, std::size_t sizeBefore)
{
    // With no words every row is not null, and inserting another non-null row leaves that true, so
    // there is nothing to shift.
    if (words_.empty() && !null)
        return;
    // The mask must cover index sizeBefore, the row that becomes last. With sizeBefore 64 it needs
    // 65 bits, so it grows to 2 words.
    if (words_.size() * 64 < sizeBefore + 1)
        words_.resize(sizeBefore / 64 + 1, 0);
    // Shift the bits at and after `row` up by one.
    for (std::size_t i = sizeBefore; i > row; --i)
        set(i, isNull(i - 1));
    set(row, null);
}

// sizeBefore is the row count before removal and must be at least 1, because the last step clears
// bit sizeBefore - 1.
void NullMask::erase(std::size_t row, std::size_t sizeBefore)
{
    // Without words no row is null, so there is nothing to shift down.
    if (words_.empty())
        return;
    for (std::size_t i = row; i + 1 < sizeBefore; ++i)
        set(i, isNull(i + 1));
    // Keep every bit past the last row clear: appended rows are not null by default.
    set(sizeBefore - 1, false);
}

// --- StringDictionary -------------------------------------------------------

namespace {

// Eight bytes a round: a goods name of 60 bytes of Cyrillic UTF-8 takes 8 rounds,
// and a fetch hashes every value that differs from the row before. Each round
// folds the high half into the low one, and the last mix spreads every byte over
// the low bits that pick the slot.
std::uint32_t hashBytes(std::string_view bytes)
{
    constexpr std::uint64_t multiplier = 0xff51afd7ed558ccdull;
    // The length is folded into the seed because the tail word is zero-padded, so "a" and "a"
    // followed by a zero byte would otherwise feed identical words.
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ bytes.size();
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    for (; left >= 8; p += 8, left -= 8) {
        std::uint64_t word;
        // memcpy reads the eight bytes without any alignment requirement on the string's data.
        std::memcpy(&word, p, 8);
        h = (h ^ word) * multiplier;
        h ^= h >> 32;
    }
    // The 1 to 7 leftover bytes fill the low end of a zeroed word and get the same mix as a full
    // round.
    if (left > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, left);
        h = (h ^ word) * multiplier;
        h ^= h >> 32;
    }
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 29;
    // Only the low 32 bits are kept and stored in hashes_; a slot is then picked from them as hash
    // & mask.
    return static_cast<std::uint32_t>(h);
}

} // namespace

std::int32_t StringDictionary::intern(std::string_view utf8)
{
    // Rows often repeat the previous row's text (sorted or grouped results).
    if (last_ >= 0 && utf8_[static_cast<std::size_t>(last_)] == utf8)
        return last_;
    // Probing goes on only when the previous row's text differs.
    const std::uint32_t hash = hashBytes(utf8);
    if (!slots_.empty()) {
        const std::size_t mask = slots_.size() - 1;
        // Linear probing stops at the first empty slot (-1). Because the table is kept at most
        // half full, some slot is always empty and the loop ends.
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const std::int32_t code = slots_[slot];
            if (code < 0)
                break;
            const auto index = static_cast<std::size_t>(code);
            // The stored 32-bit hash is compared first, so the full byte comparison runs only on a
            // likely match.
            if (hashes_[index] == hash && utf8_[index] == utf8)
                return last_ = code;
        }
    }
    // New codes are dense: the next code is the current count of values.
    const auto code = static_cast<std::int32_t>(values_.size());
    utf8_.emplace_back(utf8);
    hashes_.push_back(hash);
    values_.push_back(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    // Keeps the table at most half full, in power-of-two sizes. The first value gives 1*2 > 0 and
    // builds 16 slots; the ninth gives 18 > 16 and doubles to 32. rehash already places the new
    // code, so the else branch only runs when no rehash happened.
    if (utf8_.size() * 2 > slots_.size())
        rehash(std::max<std::size_t>(16, slots_.size() * 2));
    else {
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = hash & mask;
        while (slots_[slot] >= 0)
            slot = (slot + 1) & mask;
        slots_[slot] = code;
    }
    return last_ = code;
}

void StringDictionary::rehash(std::size_t slotCount)
{
    // Rebuilds every slot from the stored hashes, so no text is hashed again. The caller passes a
    // power of two, which makes mask valid.
    slots_.assign(slotCount, -1);
    const std::size_t mask = slotCount - 1;
    for (std::size_t code = 0; code < hashes_.size(); ++code) {
        std::size_t slot = hashes_[code] & mask;
        while (slots_[slot] >= 0)
            slot = (slot + 1) & mask;
        slots_[slot] = static_cast<std::int32_t>(code);
    }
}

std::int32_t StringDictionary::intern(const QString& text)
{
    // One UTF-8 conversion; the byte overload copies the bytes into its own std::string, so the
    // temporary buffer only has to live for this call.
    const QByteArray utf8 = text.toUtf8();
    return intern(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

// A lookup that never adds a value and never touches last_, so it can be used on a const
// dictionary.
std::int32_t StringDictionary::find(const QString& text) const
{
    const QByteArray bytes = text.toUtf8();
    const std::string_view utf8(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // An empty dictionary has no slots to probe, which makes mask invalid, so -1 is returned at
    // once.
    if (slots_.empty())
        return -1;
    const std::uint32_t hash = hashBytes(utf8);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::int32_t code = slots_[slot];
        if (code < 0)
            return -1;
        const auto index = static_cast<std::size_t>(code);
        if (hashes_[index] == hash && utf8_[index] == utf8)
            return code;
    }
}

void StringDictionary::clear()
{
    // last_ must be reset: left alone, the repeat shortcut in intern would index into the emptied
    // utf8_.
    last_ = -1;
    slots_.clear();
    slots_.shrink_to_fit();
    hashes_.clear();
    hashes_.shrink_to_fit();
    values_.clear();
    values_.shrink_to_fit();
    utf8_.clear();
    utf8_.shrink_to_fit();
}

std::size_t StringDictionary::memoryBytes() const noexcept
{
    // An estimate that counts the vectors' capacities and then adds each value's heap storage
    // below.
    std::size_t bytes = values_.capacity() * sizeof(QString) + utf8_.capacity() * sizeof(std::string) +
                        hashes_.capacity() * sizeof(std::uint32_t) + slots_.capacity() * sizeof(std::int32_t);
    // The code treats strings of capacity 15 or less as living in the short-string buffer with no
    // heap block. The QString counts 2 bytes per UTF-16 unit plus 32 bytes for its header.
    for (std::size_t i = 0; i < utf8_.size(); ++i)
        // the bytes (beyond the short-string buffer) and the QString's UTF-16 copy with its header
        bytes += (utf8_[i].capacity() > 15 ? utf8_[i].capacity() + 1 : 0) +
                 static_cast<std::size_t>(values_[i].capacity()) * 2 + 32;
    return bytes;
}

// --- Column -----------------------------------------------------------------

namespace {

QString numberText(double value)
{
    return format::floatToStr(value);
}

[[noreturn]] void conversionError(const QVariant& value, DataType type)
{
    throw DatasetError(QStringLiteral("Значение «%1» нельзя преобразовать в тип «%2»")
                           .arg(value.toString(), dataTypeName(type)));
}

// Half of a UTF-16 surrogate pair (pasted from a broken source) has no UTF-8 form:
// the conversion would put U+FFFD in its place without a word, so it is refused.
void refuseBrokenText(const QString& text)
{
    if (!text.isValidUtf16())
        throw DatasetError(
            QStringLiteral("Текст содержит недопустимый символ (половину суррогатной пары "
                           "UTF-16) и не может быть сохранён; удалите его и введите текст снова"));
}

// Numbers typed or read as text: either decimal separator, blanks between groups.
std::optional<double> parseNumber(QString text)
{
    // Group blanks (space and no-break space) are removed and a comma becomes the decimal point:
    // "1 234,5" becomes "1234.5", which reads as 1234.5.
    text.remove(QChar(' ')).remove(QChar(0x00A0));
    text.replace(QChar(','), QChar('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    // "nan", "inf" and numbers past the double's range read as numbers to Qt.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QDate parseDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The patterns are tried in order and the first valid parse wins. A two-digit year is accepted
    // only by the last pattern.
    for (const char* pattern : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd", "dd.MM.yy"}) {
        const QDate date = QDate::fromString(trimmed, QLatin1String(pattern));
        if (date.isValid())
            return date;
    }
    return {};
}

QTime parseTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    // A time with milliseconds fails the shorter patterns and is matched only by the last one.
    for (const char* pattern : {"HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm", "HH:mm:ss.zzz"}) {
        const QTime time = QTime::fromString(trimmed, QLatin1String(pattern));
        if (time.isValid())
            return time;
    }
    return {};
}

QDateTime parseDateTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The text splits at its first blank into a date part and a time part. Without a blank it must
    // be a date alone and is read as midnight; with a blank both parts must parse or the result is
    // invalid.
    const qsizetype blank = trimmed.indexOf(QChar(' '));
    if (blank < 0) {
        const QDate date = parseDate(trimmed);
        return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    }
    const QDate date = parseDate(trimmed.left(blank));
    const QTime time = parseTime(trimmed.mid(blank + 1));
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

bool isNullVariant(const QVariant& value)
{
    // An invalid QVariant and a typed null both count as null for appending and writing.
    return !value.isValid() || value.isNull();
}

} // namespace

Column::Column(DataType type) : type_(type) {}

std::int32_t Column::int32At(int row) const
{
    return static_cast<std::int32_t>(int64At(row));
}

std::int64_t Column::int64At(int row) const
{
    if (isNull(row))
        return 0;
    switch (type_) {
    case DataType::Int32:
    case DataType::Int64:
    case DataType::Bool:
        return rawAt(row);
    case DataType::Money:
        // Money and Double round half to even to whole units: 2.5 gives 2 and 3.5 gives 4.
        // Unparsable text reads as 0.
        return format::roundHalfEven(format::Money::fromRaw(rawAt(row)).toDouble());
    case DataType::Double:
        return format::roundHalfEven(doubles_[static_cast<std::size_t>(row)]);
    case DataType::String: {
        const auto number = parseNumber(stringAt(row));
        return number ? format::roundHalfEven(*number) : 0;
    }
    default:
        return 0;
    }
}

double Column::doubleAt(int row) const
{
    if (isNull(row))
        return 0;
    switch (type_) {
    case DataType::Double:
        return doubles_[static_cast<std::size_t>(row)];
    case DataType::Int32:
    case DataType::Int64:
    case DataType::Bool:
        return static_cast<double>(rawAt(row));
    case DataType::Money:
        return format::Money::fromRaw(rawAt(row)).toDouble();
    case DataType::String:
        return parseNumber(stringAt(row)).value_or(0.0);
    default:
        return 0;
    }
}

format::Money Column::moneyAt(int row) const
{
    if (isNull(row))
        return {};
    switch (type_) {
    case DataType::Money:
        return format::Money::fromRaw(rawAt(row));
    case DataType::Int32:
    case DataType::Int64:
    case DataType::Bool:
        return format::Money::fromInteger(rawAt(row));
    case DataType::Double:
        return format::Money::fromDouble(doubles_[static_cast<std::size_t>(row)]);
    case DataType::String:
        return format::Money::parse(stringAt(row)).value_or(format::Money());
    default:
        return {};
    }
}

bool Column::boolAt(int row) const
{
    if (isNull(row))
        return false;
    if (type_ == DataType::Double)
        return doubles_[static_cast<std::size_t>(row)] != 0;
    // Text is trimmed and counts as true only for "true", "1" or "да", without regard to case; any
    // other text is false.
    if (type_ == DataType::String) {
        const QString text = stringAt(row).trimmed();
        return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1") ||
               text.compare(QStringLiteral("да"), Qt::CaseInsensitive) == 0;
    }
    if (type_ == DataType::Blob)
        return false;
    // The remaining integer-like types, Date, Time and Timestamp among them, read true whenever
    // their stored integer is nonzero.
    return rawAt(row) != 0;
}

QDate Column::dateAt(int row) const
{
    if (isNull(row))
        return {};
    switch (type_) {
    case DataType::Date:
        return temporal::dateFromDays(rawAt(row));
    case DataType::Timestamp:
        return temporal::dateTimeFromStamp(rawAt(row)).date();
    case DataType::String:
        return parseDate(stringAt(row));
    default:
        return {};
    }
}

QTime Column::timeAt(int row) const
{
    if (isNull(row))
        return {};
    switch (type_) {
    case DataType::Time:
        return temporal::timeFromTicks(rawAt(row));
    case DataType::Timestamp:
        return temporal::dateTimeFromStamp(rawAt(row)).time();
    case DataType::String:
        return parseTime(stringAt(row));
    default:
        return {};
    }
}

QDateTime Column::timestampAt(int row) const
{
    if (isNull(row))
        return {};
    switch (type_) {
    case DataType::Timestamp:
        return temporal::dateTimeFromStamp(rawAt(row));
    case DataType::Date:
        return QDateTime(temporal::dateFromDays(rawAt(row)), QTime(0, 0));
    case DataType::String:
        return parseDateTime(stringAt(row));
    default:
        return {};
    }
}

QString Column::stringAt(int row) const
{
    if (isNull(row))
        return {};
    switch (type_) {
    case DataType::String:
        // The row's code indexes the column's own dictionary.
        return dictionary_.value(codeAt(row));
    case DataType::Int32:
    case DataType::Int64:
        return QString::number(rawAt(row));
    case DataType::Double:
        return numberText(doubles_[static_cast<std::size_t>(row)]);
    case DataType::Money:
        return format::floatToStr(format::Money::fromRaw(rawAt(row)));
    case DataType::Bool:
        // rawFromVariant reads text without regard to case, so "True" and "False" written back
        // into a Bool column give the same value.
        return rawAt(row) ? QStringLiteral("True") : QStringLiteral("False");
    case DataType::Date:
        return dateAt(row).toString(QStringLiteral("dd.MM.yyyy"));
    case DataType::Time:
        return timeAt(row).toString(QStringLiteral("HH:mm:ss"));
    case DataType::Timestamp:
        return timestampAt(row).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case DataType::Blob:
        return QString::fromUtf8(blobs_[static_cast<std::size_t>(row)]);
    }
    return {};
}

QByteArray Column::blobAt(int row) const
{
    if (isNull(row))
        return {};
    if (type_ == DataType::Blob)
        return blobs_[static_cast<std::size_t>(row)];
    return stringAt(row).toUtf8();
}

QVariant Column::valueAt(int row) const
{
    // This reader checks the row range itself and gives an invalid QVariant for out-of-range rows,
    // just as for nulls.
    if (row < 0 || row >= rowCount() || isNull(row))
        return {};
    switch (type_) {
    case DataType::Int32:
        return QVariant(static_cast<int>(rawAt(row)));
    case DataType::Int64:
        return QVariant(static_cast<qlonglong>(rawAt(row)));
    case DataType::Double:
        return QVariant(doubles_[static_cast<std::size_t>(row)]);
    case DataType::Money:
        // Views and parameters see the exact decimal as a double; moneyAt() keeps it exact.
        return QVariant::fromValue(format::Money::fromRaw(rawAt(row)).toDouble());
    case DataType::Bool:
        return QVariant(rawAt(row) != 0);
    case DataType::Date:
        return QVariant(dateAt(row));
    case DataType::Time:
        return QVariant(timeAt(row));
    case DataType::Timestamp:
        return QVariant(timestampAt(row));
    case DataType::String:
        return QVariant(stringAt(row));
    case DataType::Blob:
        return QVariant(blobs_[static_cast<std::size_t>(row)]);
    }
    return {};
}

std::int64_t Column::rawFromVariant(const QVariant& value) const
{
    const int typeId = value.metaType().id();
    // A QByteArray is treated as text too, so it goes through the same parsers as a QString.
    const bool isText = typeId == QMetaType::QString || typeId == QMetaType::QByteArray;
    switch (type_) {
    case DataType::Int32:
    case DataType::Int64: {
        if (isText) {
            const auto number = parseNumber(value.toString());
            // Beyond ±2^63 the rounding has no whole number to give.
            if (!number || std::fabs(*number) >= 9.2e18)
                conversionError(value, type_);
            const std::int64_t whole = format::roundHalfEven(*number);
            // The range check comes after rounding: "2147483647,6" rounds to 2147483648 and is
            // refused for Int32.
            if (type_ == DataType::Int32 && (whole < INT32_MIN || whole > INT32_MAX))
                conversionError(value, type_);
            return whole;
        }
        if (typeId == QMetaType::Double || typeId == QMetaType::Float)
            return format::roundHalfEven(value.toDouble());
        // Types other than text and floating point (integers, bool) go through QVariant's
        // toLongLong, and any failure is a conversion error.
        bool ok = false;
        const qlonglong v = value.toLongLong(&ok);
        if (!ok)
            conversionError(value, type_);
        if (type_ == DataType::Int32 && (v < INT32_MIN || v > INT32_MAX))
            conversionError(value, type_);
        return v;
    }
    case DataType::Money: {
        // A Money QVariant keeps its exact ten-thousandths, with no detour through double.
        if (value.metaType() == QMetaType::fromType<format::Money>())
            return value.value<format::Money>().raw();
        if (isText) {
            const auto money = format::Money::parse(value.toString());
            if (!money)
                conversionError(value, type_);
            return money->raw();
        }
        if (typeId == QMetaType::Double || typeId == QMetaType::Float)
            return format::Money::fromDouble(value.toDouble()).raw();
        bool ok = false;
        const qlonglong v = value.toLongLong(&ok);
        if (!ok)
            conversionError(value, type_);
        return format::Money::fromInteger(v).raw();
    }
    case DataType::Bool:
        if (isText) {
            const QString text = value.toString().trimmed();
            if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1"))
                return 1;
            if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0"))
                return 0;
            conversionError(value, type_);
        }
        // Non-text values use QVariant's own bool conversion.
        return value.toBool() ? 1 : 0;
    case DataType::Date: {
        // A QDateTime contributes its date part, text is parsed, and anything else uses QVariant's
        // toDate. A result that is not a valid date is refused.
        const QDate date = typeId == QMetaType::QDateTime ? value.toDateTime().date()
                           : isText                       ? parseDate(value.toString())
                                                          : value.toDate();
        if (!date.isValid())
            conversionError(value, type_);
        return temporal::daysFromDate(date);
    }
    case DataType::Time: {
        const QTime time = typeId == QMetaType::QDateTime ? value.toDateTime().time()
                           : isText                       ? parseTime(value.toString())
                                                          : value.toTime();
        if (!time.isValid())
            conversionError(value, type_);
        return temporal::ticksFromTime(time);
    }
    case DataType::Timestamp: {
        // A QDate becomes midnight of that day; text goes through parseDateTime, which needs both
        // parts whenever a blank is present.
        const QDateTime stamp = typeId == QMetaType::QDate ? QDateTime(value.toDate(), QTime(0, 0))
                                : isText                   ? parseDateTime(value.toString())
                                                           : value.toDateTime();
        if (!stamp.isValid())
            conversionError(value, type_);
        return temporal::stampFromDateTime(stamp);
    }
    case DataType::String: {
        QString text;
        // Doubles, dates and timestamps get the same text formats that stringAt produces for those
        // types.
        if (typeId == QMetaType::Double || typeId == QMetaType::Float)
            text = numberText(value.toDouble());
        else if (typeId == QMetaType::QDate)
            text = value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        else if (typeId == QMetaType::QDateTime)
            text = value.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        else
            text = value.toString();
        refuseBrokenText(text);
        const QByteArray utf8 = text.toUtf8();
        // Interning adds to the dictionary, so this const helper casts away const. Its caller,
        // setValue, runs on a non-const column.
        return const_cast<StringDictionary&>(dictionary_)
            .intern(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    }
    // setValue writes Double and Blob itself, so they never take this path.
    case DataType::Double:
    case DataType::Blob:
        break;
    }
    return 0;
}

void Column::appendNull()
{
    // A placeholder goes only into the store this type uses; the value there stays unread while
    // the null bit is set.
    if (type_ == DataType::Double)
        doubles_.push_back(0);
    else if (type_ == DataType::Blob)
        blobs_.emplace_back();
    else
        ints_.appendPlaceholder();
    // rows_ still holds the old count here, which is exactly the new row's index.
    nulls_.set(rows_, true);
    ++rows_;
}

void Column::appendValue(const QVariant& value)
{
    // The row is appended as null and then overwritten, so appending shares setValue's
    // conversions. If a conversion throws, the row is removed again, the column keeps its former
    // size and the error propagates.
    appendNull();
    if (isNullVariant(value))
        return;
    try {
        setValue(static_cast<int>(rows_ - 1), value);
    } catch (...) {
        removeRow(static_cast<int>(rows_ - 1));
        throw;
    }
}

void Column::appendFrom(const Column& source, int row)
{
    // When the types differ, the value passes through a QVariant and may throw DatasetError.
    if (source.type_ != type_) {
        appendValue(source.valueAt(row));
        return;
    }
    if (source.isNull(row)) {
        appendNull();
        return;
    }
    switch (type_) {
    case DataType::Double:
        appendDouble(source.doubles_[static_cast<std::size_t>(row)]);
        break;
    case DataType::Blob:
        appendBlob(source.blobs_[static_cast<std::size_t>(row)]);
        break;
    case DataType::String: {
        // Codes belong to each column's own dictionary, so the source's bytes are interned here
        // again.
        appendUtf8(source.dictionary_.utf8(source.codeAt(row)));
        break;
    }
    default:
        appendRaw(source.rawAt(row));
        break;
    }
}

void Column::appendColumn(const Column& source)
{
    const int count = source.rowCount();
    if (source.type_ != type_) {
        for (int row = 0; row < count; ++row)
            appendFrom(source, row);
        return;
    }
    // Only the store this type uses is reserved.
    reserve(rows_ + static_cast<std::size_t>(count));
    switch (type_) {
    case DataType::Double:
        // The source vector already holds its null rows as 0 or empty entries; the null bits are
        // copied in the loop at the end.
        doubles_.insert(doubles_.end(), source.doubles_.begin(), source.doubles_.end());
        break;
    case DataType::Blob:
        blobs_.insert(blobs_.end(), source.blobs_.begin(), source.blobs_.end());
        break;
    case DataType::String: {
        // Maps each source code to this column's code, with -1 meaning not yet interned. 10,000
        // rows that carry 3 distinct texts make 3 intern calls.
        std::vector<std::int32_t> codes(static_cast<std::size_t>(source.dictionary_.size()), -1);
        for (int row = 0; row < count; ++row) {
            if (source.isNull(row)) {
                ints_.appendPlaceholder();
                continue;
            }
            // Null rows were skipped above because their code means nothing.
            std::int32_t& code = codes[static_cast<std::size_t>(source.codeAt(row))];
            if (code < 0)
                code = dictionary_.intern(source.dictionary_.utf8(source.codeAt(row)));
            ints_.append(code);
        }
        break;
    }
    default:
        for (int row = 0; row < count; ++row) {
            if (source.isNull(row))
                ints_.appendPlaceholder();
            else
                ints_.append(source.rawAt(row));
        }
        break;
    }
    // The null bits are set at positions offset by the old row count, which is why rows_ is
    // advanced only afterwards.
    for (int row = 0; row < count; ++row)
        if (source.isNull(row))
            nulls_.set(rows_ + static_cast<std::size_t>(row), true);
    rows_ += static_cast<std::size_t>(count);
}

void Column::setNull(int row)
{
    // Only the bit changes; the stored value stays in place, and every reader checks isNull before
    // using it.
    nulls_.set(static_cast<std::size_t>(row), true);
}

void Column::setValue(int row, const QVariant& value)
{
    if (isNullVariant(value)) {
        setNull(row);
        return;
    }
    const auto index = static_cast<std::size_t>(row);
    // Text goes through parseNumber, so "1 234,5" is accepted; a Money value converts through its
    // double form.
    if (type_ == DataType::Double) {
        double v = 0;
        if (value.metaType().id() == QMetaType::QString) {
            const auto number = parseNumber(value.toString());
            if (!number)
                conversionError(value, type_);
            v = *number;
        } else if (value.metaType() == QMetaType::fromType<format::Money>()) {
            v = value.value<format::Money>().toDouble();
        } else {
            bool ok = false;
            v = value.toDouble(&ok);
            if (!ok)
                conversionError(value, type_);
        }
        // Every conversion that can throw runs before the store is written, so a failed write
        // leaves the row's value and null bit as they were.
        doubles_[index] = v;
    } else if (type_ == DataType::Blob) {
        // Text is stored as its UTF-8 bytes and is refused if it holds a lone surrogate, which
        // UTF-8 cannot encode.
        if (value.metaType().id() == QMetaType::QString)
            refuseBrokenText(value.toString());
        blobs_[index] =
            value.metaType().id() == QMetaType::QString ? value.toString().toUtf8() : value.toByteArray();
    } else {
        ints_.set(index, rawFromVariant(value));
    }
    // The bit is cleared only after the value has been written successfully.
    markNotNull(row);
}

void Column::setDouble(int row, double value)
{
    // Other types take the number as a double QVariant: 2.5 written into an Int32 column rounds
    // half to even and stores 2.
    if (type_ != DataType::Double) {
        setValue(row, value);
        return;
    }
    doubles_[static_cast<std::size_t>(row)] = value;
    markNotNull(row);
}

void Column::insertNull(int row)
{
    const auto index = static_cast<std::size_t>(row);
    if (type_ == DataType::Double)
        doubles_.insert(doubles_.begin() + row, 0.0);
    else if (type_ == DataType::Blob)
        blobs_.insert(blobs_.begin() + row, QByteArray());
    else
        ints_.insertPlaceholder(index);
    // The mask shifts with rows_ as it was before the insert, so the increment has to come after.
    nulls_.insert(index, true, rows_);
    ++rows_;
}

void Column::removeRow(int row)
{
    const auto index = static_cast<std::size_t>(row);
    if (type_ == DataType::Double)
        doubles_.erase(doubles_.begin() + row);
    else if (type_ == DataType::Blob)
        blobs_.erase(blobs_.begin() + row);
    else
        ints_.erase(index);
    // rows_ is passed before it is decremented. The dictionary keeps the removed row's text, so
    // the codes of the other rows stay valid.
    nulls_.erase(index, rows_);
    --rows_;
}

void Column::clear()
{
    // Emptying the dictionary as well makes all old codes meaningless. The column's type and
    // decimal scale are kept.
    ints_.clear();
    doubles_.clear();
    doubles_.shrink_to_fit();
    blobs_.clear();
    blobs_.shrink_to_fit();
    nulls_.clear();
    dictionary_.clear();
    rows_ = 0;
}

void Column::reserve(std::size_t rows)
{
    // Only the store the column's type uses is reserved.
    if (type_ == DataType::Double)
        doubles_.reserve(rows);
    else if (type_ == DataType::Blob)
        blobs_.reserve(rows);
    else
        ints_.reserve(rows);
}

void Column::shrinkToFit()
{
    // The dictionary's spare capacity is left as it is.
    ints_.shrinkToFit();
    doubles_.shrink_to_fit();
    blobs_.shrink_to_fit();
    nulls_.shrinkToFit();
}

std::size_t Column::memoryBytes() const noexcept
{
    // Adds the blobs' payload capacities to each store's and the dictionary's own estimate.
    std::size_t bytes = sizeof(Column) + ints_.memoryBytes() + doubles_.capacity() * sizeof(double) +
                        blobs_.capacity() * sizeof(QByteArray) + nulls_.memoryBytes() +
                        dictionary_.memoryBytes();
    for (const QByteArray& blob : blobs_)
        bytes += static_cast<std::size_t>(blob.capacity());
    return bytes;
}

} // namespace platform::dataset

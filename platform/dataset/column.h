#pragma once

#include "platform/dataset/datatype.h"
#include "platform/dataset/packedintegers.h"
#include "platform/format/money.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dataset {

// One bit per row; allocated only once a column holds its first null, so columns
// without nulls (most of them) cost nothing here.
class NullMask
{
public:
    bool isNull(std::size_t row) const noexcept
    {
        const std::size_t word = row >> 6;
        return word < words_.size() && ((words_[word] >> (row & 63)) & 1u);
    }
    void set(std::size_t row, bool null);
    void insert(std::size_t row, bool null, std::size_t sizeBefore);
    void erase(std::size_t row, std::size_t sizeBefore);
    void clear() { words_.clear(), words_.shrink_to_fit(); }
    void shrinkToFit() { words_.shrink_to_fit(); }
    std::size_t memoryBytes() const noexcept { return words_.capacity() * sizeof(std::uint64_t); }
    // The mask in place: bit (row & 63) of word (row >> 6); rows beyond the words are
    // not null.
    const std::uint64_t* words() const noexcept { return words_.data(); }
    std::size_t wordCount() const noexcept { return words_.size(); }

private:
    std::vector<std::uint64_t> words_;
};

// The unique values of a string column, each once; a row holds its value's code.
// Codes are dense (0 .. size()-1) in the order the values first appeared; they do not
// follow the values' sort order. Lookups by UTF-8 bytes need no conversion, so a
// fetch interns what Firebird sends without building a QString per row.
class StringDictionary
{
public:
    int size() const noexcept { return static_cast<int>(values_.size()); }
    const QString& value(std::int32_t code) const { return values_[static_cast<std::size_t>(code)]; }
    const std::vector<QString>& values() const noexcept { return values_; }

    // The code of `utf8`, added when new.
    std::int32_t intern(std::string_view utf8);
    std::int32_t intern(const QString& text);
    // The UTF-8 bytes of a value.
    std::string_view utf8(std::int32_t code) const { return utf8_[static_cast<std::size_t>(code)]; }
    // The code of `text`, or -1 when the dictionary does not hold it.
    std::int32_t find(const QString& text) const;
    void clear();
    std::size_t memoryBytes() const noexcept;

private:
    void rehash(std::size_t slotCount);

    std::vector<QString> values_;
    std::vector<std::string> utf8_;
    std::vector<std::uint32_t> hashes_;
    // Open addressing over the codes (-1: empty slot); at most half full.
    std::vector<std::int32_t> slots_;
    // The code interned last.
    std::int32_t last_ = -1;
};

// One column of a dataset: a typed vector of values with a null mask. Integer-like
// types (Int32, Int64, Money, Bool, Date, Time, Timestamp and the codes of String)
// share one packed integer store; Double and Blob have vectors of their own.
//
// Read access, for views and engines that scan whole columns (the cross-tab engine):
// rows are the dataset's records in their current order, 0 .. rowCount()-1.
// Reading at a row of another type converts where it makes sense (doubleAt of an
// Int32 column), and returns 0 / empty otherwise; nulls read as 0 / empty.
class Column
{
public:
    explicit Column(DataType type);

    DataType type() const noexcept { return type_; }
    int rowCount() const noexcept { return static_cast<int>(rows_); }
    // A Double column whose values are decimals of this many fractional digits: the
    // database sent them as NUMERIC or DECIMAL (scaled integers), so sums of them can
    // be kept exactly, as integers of the last digit, where adding the doubles would
    // leave binary residue (0.1 + 0.2). 0 for binary floating point and other types.
    int decimalScale() const noexcept { return decimalScale_; }
    void setDecimalScale(int digits) noexcept { decimalScale_ = type_ == DataType::Double ? digits : 0; }
    bool isNull(int row) const noexcept { return nulls_.isNull(static_cast<std::size_t>(row)); }

    // The stored integer of the integer-like types: Int32/Int64 values, Money's
    // ten-thousandths, Bool 0/1, a Date's day number, a Time's ticks, a Timestamp's
    // stamp (see temporal), a String's code. Grouping and sorting can work on it.
    std::int64_t rawAt(int row) const noexcept { return ints_.at(static_cast<std::size_t>(row)); }

    std::int32_t int32At(int row) const;
    std::int64_t int64At(int row) const;
    double doubleAt(int row) const;
    format::Money moneyAt(int row) const;
    bool boolAt(int row) const;
    QDate dateAt(int row) const;
    QTime timeAt(int row) const;
    QDateTime timestampAt(int row) const;
    // The String column's code at `row` (meaningless for a null row).
    std::int32_t codeAt(int row) const noexcept { return static_cast<std::int32_t>(rawAt(row)); }
    const StringDictionary& dictionary() const noexcept { return dictionary_; }
    // The text of a String row; for other types the value as plain text.
    QString stringAt(int row) const;
    QByteArray blobAt(int row) const;
    // The value as a QVariant of the column's type; an invalid QVariant for null.
    QVariant valueAt(int row) const;

    // The storage in place, for engines that scan whole columns: the packed integers
    // of the integer-like types, the doubles of Double (a null row holds 0), the null
    // mask. Valid until the column next changes.
    const PackedIntegers& integers() const noexcept { return ints_; }
    const std::vector<double>& doubles() const noexcept { return doubles_; }
    const NullMask& nulls() const noexcept { return nulls_; }

    // Writing. append* add a row at the end; set* overwrite one.
    void appendNull();
    void appendRaw(std::int64_t value) { ints_.append(value), ++rows_; }
    void appendDouble(double value) { doubles_.push_back(value), ++rows_; }
    void appendUtf8(std::string_view utf8) { ints_.append(dictionary_.intern(utf8)), ++rows_; }
    // The code of a text in this String column's dictionary, added when new: a column
    // filled from a few distinct texts interns each of them once and appends the codes
    // (appendRaw) instead of hashing every row's text.
    std::int32_t internText(const QString& text) { return dictionary_.intern(text); }
    void appendBlob(QByteArray bytes) { blobs_.push_back(std::move(bytes)), ++rows_; }
    // Appends a value converted to the column's type; a null or invalid QVariant appends null.
    void appendValue(const QVariant& value);
    // Appends row `row` of `source`: a plain copy when the types agree, else converted.
    void appendFrom(const Column& source, int row);
    // Appends every row of `source` (a bulk appendFrom): texts are re-coded once per
    // distinct value of the source, not once per row.
    void appendColumn(const Column& source);
    void setNull(int row);
    // Writes a converted value; a null or invalid QVariant writes null. Throws DatasetError
    // when the value cannot be converted.
    void setValue(int row, const QVariant& value);
    // Writes a number: straight into a column of doubles, converted into any other.
    void setDouble(int row, double value);
    // Adds a null row at `row`, shifting later rows down.
    void insertNull(int row);
    void removeRow(int row);
    void clear();
    void reserve(std::size_t rows);
    // Releases spare capacity (after a bulk fetch).
    void shrinkToFit();
    std::size_t memoryBytes() const noexcept;

private:
    bool usesIntegers() const noexcept { return type_ != DataType::Double && type_ != DataType::Blob; }
    std::int64_t rawFromVariant(const QVariant& value) const;
    void markNotNull(int row) { nulls_.set(static_cast<std::size_t>(row), false); }

    DataType type_;
    int decimalScale_ = 0;
    std::size_t rows_ = 0;
    PackedIntegers ints_;
    std::vector<double> doubles_;
    std::vector<QByteArray> blobs_;
    NullMask nulls_;
    StringDictionary dictionary_;
};

} // namespace platform::dataset

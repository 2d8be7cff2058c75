#pragma once

#include "platform/format/numberkind.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform::pivot {

// What a column of a cross-tab's source holds. Integer-like kinds share one storage
// of 64-bit integers: whole numbers, Money's ten-thousandths, booleans as 0/1, dates
// as days since 17.11.1858, date-times as days * ticksPerDay + ticks of 1/10000 s,
// and texts as codes into the column's dictionary of unique strings.
enum class ColumnKind
{
    Integer,
    Real,
    Money,
    Boolean,
    Date,
    DateTime,
    Text,
    // Values the cross-tab does not read (times of day, blobs): they read as empty.
    Other,
};

namespace temporal {
constexpr std::int64_t ticksPerDay = std::int64_t(86400) * 10000;
// QDate's Julian day number of day 0 (17.11.1858).
constexpr std::int64_t julianDayOfDayZero = 2400001;
} // namespace temporal

// Read functions over a column that a source cannot hand out as plain memory: one
// call per value, still without a copy or an allocation.
struct ColumnAccess
{
    const void* context = nullptr;
    std::int64_t (*integer)(const void* context, int row) = nullptr;
    double (*real)(const void* context, int row) = nullptr;
    bool (*isNull)(const void* context, int row) = nullptr;
};

// The memory of one column, read in place. Integer-like values are stored as signed
// offsets from `integerBase` in `integerWidth` bytes each (1, 2, 4 or 8); reals as
// doubles. Nulls are a bit mask: bit (row & 63) of word (row >> 6) set means null,
// rows beyond the mask's words are not null. Without memory (`integers` and `reals`
// both none) the engine reads through `access`. Everything stays valid until the
// source reports a change of its data.
struct ColumnStorage
{
    const std::uint8_t* integers = nullptr;
    int integerWidth = 8;
    std::int64_t integerBase = 0;
    const double* reals = nullptr;
    const std::uint64_t* nullWords = nullptr;
    std::size_t nullWordCount = 0;
    // Reals that are decimals of this many fractional digits (a NUMERIC or DECIMAL of
    // the database held as a double): their sums are kept exactly as scaled integers,
    // so that adding 0.1 and 0.2 gives 0.3. 0: binary floating point, summed as such.
    int realDecimals = 0;
    ColumnAccess access;
};

// The records a cross-tab computes from: a table of typed columns. The engine reads
// whole columns in place (no copy, no value object per record), so an implementation
// hands out its own storage.
class PivotSource
{
public:
    virtual ~PivotSource() = default;

    virtual int recordCount() const = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    virtual ColumnKind columnKind(int column) const = 0;
    virtual ColumnStorage columnStorage(int column) const = 0;
    // What a number column holds, for the default display format of the fields that read
    // it (format::numberKindOf). This default knows only the storage and the name; a
    // source that knows the database's scale or a currency mark says so.
    virtual format::NumberKind columnNumberKind(int column) const;
    // Text columns: the dictionary of unique strings that codes index.
    virtual int dictionarySize(int column) const = 0;
    virtual const QString& dictionaryText(int column, std::int32_t code) const = 0;

    // The first column whose name equals `name` regardless of case, or -1.
    int findColumn(const QString& name) const
    {
        for (int c = 0; c < columnCount(); ++c) {
            if (columnName(c).compare(name, Qt::CaseInsensitive) == 0)
                return c;
        }
        return -1;
    }
};

// Typed, allocation-free reads of one column's storage.
class ColumnReader
{
public:
    ColumnReader() = default;
    ColumnReader(ColumnKind kind, const ColumnStorage& storage)
        : kind_(kind), storage_(storage),
          indirect_(!storage.integers && !storage.reals && storage.access.isNull)
    {}

    ColumnKind kind() const { return kind_; }
    // The column's memory, for loops that read many values of a known width; none
    // (`integers` and `reals` both none) when values come through the access functions.
    const ColumnStorage& storage() const { return storage_; }
    bool isIntegerLike() const { return kind_ != ColumnKind::Real && kind_ != ColumnKind::Other; }

    bool isNull(int row) const
    {
        if (kind_ == ColumnKind::Other)
            return true;
        if (indirect_)
            return storage_.access.isNull(storage_.access.context, row);
        const std::size_t word = static_cast<std::size_t>(row) >> 6;
        return word < storage_.nullWordCount && ((storage_.nullWords[word] >> (row & 63)) & 1u);
    }
    bool hasNulls() const { return indirect_ || storage_.nullWordCount > 0 || kind_ == ColumnKind::Other; }

    std::int64_t integer(int row) const
    {
        if (indirect_)
            return storage_.access.integer(storage_.access.context, row);
        const std::uint8_t* p = storage_.integers + static_cast<std::size_t>(row) * storage_.integerWidth;
        switch (storage_.integerWidth) {
        case 1:
            return storage_.integerBase + static_cast<std::int8_t>(*p);
        case 2: {
            std::int16_t v;
            std::memcpy(&v, p, 2);
            return storage_.integerBase + v;
        }
        case 4: {
            std::int32_t v;
            std::memcpy(&v, p, 4);
            return storage_.integerBase + v;
        }
        default: {
            std::int64_t v;
            std::memcpy(&v, p, 8);
            return static_cast<std::int64_t>(static_cast<std::uint64_t>(storage_.integerBase) +
                                             static_cast<std::uint64_t>(v));
        }
        }
    }
    // Asks the processor to load the row's value ahead of its use.
    void prefetch(int row) const
    {
        if (storage_.integers)
            __builtin_prefetch(storage_.integers + static_cast<std::size_t>(row) * storage_.integerWidth);
        else if (storage_.reals)
            __builtin_prefetch(storage_.reals + row);
    }

    // The decimal digits of a real column's values (see ColumnStorage::realDecimals).
    int realDecimals() const { return kind_ == ColumnKind::Real ? storage_.realDecimals : 0; }

    double real(int row) const
    {
        return indirect_ ? storage_.access.real(storage_.access.context, row) : storage_.reals[row];
    }

private:
    ColumnKind kind_ = ColumnKind::Other;
    ColumnStorage storage_;
    bool indirect_ = false;
};

} // namespace platform::pivot

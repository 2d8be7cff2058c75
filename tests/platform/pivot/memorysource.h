#pragma once

#include "platform/pivot/pivotsource.h"
#include "platform/pivot/pivotvalue.h"

#include <QHash>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <vector>

namespace pivottest {

using namespace platform::pivot;

// A source of plain vectors for tests and benchmarks: 64-bit integers or doubles per
// column, a null bit mask, texts interned into a per-column dictionary.
class MemorySource : public PivotSource
{
public:
    int addColumn(const QString& name, ColumnKind kind)
    {
        columns_.push_back(Column{name, kind, {}, {}, {}, {}, {}, 8, 0, {}});
        return static_cast<int>(columns_.size()) - 1;
    }

    // Appends one record; values convert to the columns' kinds (a null value: null).
    void addRecord(const std::vector<PivotValue>& values)
    {
        for (std::size_t c = 0; c < columns_.size(); ++c)
            append(static_cast<int>(c), c < values.size() ? values[c] : PivotValue());
        ++records_;
    }

    // Typed appends for generated data; call one per column, then endRecord().
    void appendInteger(int column, std::int64_t value) { columns_[column].ints.push_back(value); }
    void appendReal(int column, double value) { columns_[column].reals.push_back(value); }
    void appendCode(int column, std::int32_t code) { columns_[column].ints.push_back(code); }
    std::int32_t intern(int column, const QString& text)
    {
        Column& c = columns_[column];
        const auto it = c.codes.constFind(text);
        if (it != c.codes.constEnd())
            return it.value();
        c.dictionary.push_back(text);
        const auto code = static_cast<std::int32_t>(c.dictionary.size()) - 1;
        c.codes.insert(text, code);
        return code;
    }
    void endRecord() { ++records_; }
    void reserve(std::size_t records)
    {
        for (Column& c : columns_) {
            if (c.kind == ColumnKind::Real)
                c.reals.reserve(records);
            else
                c.ints.reserve(records);
        }
    }
    // Asks the kernel for huge pages behind the reserved columns (before they are
    // filled): random reads across large columns then miss the TLB far less often.
    void adviseHugePages()
    {
        constexpr std::uintptr_t huge = std::uintptr_t(2) << 20;
        auto advise = [](const void* data, std::size_t bytes) {
            const auto first = (reinterpret_cast<std::uintptr_t>(data) + huge - 1) & ~(huge - 1);
            const auto last = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(huge - 1);
            if (last > first)
                madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
        };
        for (Column& c : columns_) {
            advise(c.ints.data(), c.ints.capacity() * sizeof(std::int64_t));
            advise(c.reals.data(), c.reals.capacity() * sizeof(double));
        }
    }
    // Stores every integer-like column in the fewest bytes per value that hold its range,
    // as signed offsets from a base (the way a dataset packs its columns), so that
    // readers of narrow storage are exercised.
    void packIntegers()
    {
        for (Column& c : columns_) {
            if (c.kind == ColumnKind::Real || c.ints.empty())
                continue;
            const auto [lo, hi] = std::minmax_element(c.ints.begin(), c.ints.end());
            const auto range = static_cast<std::uint64_t>(*hi) - static_cast<std::uint64_t>(*lo);
            c.width = range <= 0xff ? 1 : range <= 0xffff ? 2 : range <= 0xffffffffu ? 4 : 8;
            if (c.width == 8)
                continue;
            // Offsets from the middle of the range: both signs occur.
            c.base = *lo + (std::int64_t(1) << (8 * c.width - 1));
            c.packed.resize(c.ints.size() * static_cast<std::size_t>(c.width));
            for (std::size_t i = 0; i < c.ints.size(); ++i) {
                const std::int64_t offset = c.ints[i] - c.base;
                std::memcpy(c.packed.data() + i * static_cast<std::size_t>(c.width), &offset,
                            static_cast<std::size_t>(c.width)); // little-endian: the low bytes
            }
        }
    }

    std::size_t memoryBytes() const
    {
        std::size_t bytes = 0;
        for (const Column& c : columns_)
            bytes += c.ints.capacity() * 8 + c.reals.capacity() * 8 + c.nulls.capacity() * 8;
        return bytes;
    }

    int recordCount() const override { return records_; }
    int columnCount() const override { return static_cast<int>(columns_.size()); }
    QString columnName(int column) const override { return columns_[column].name; }
    ColumnKind columnKind(int column) const override { return columns_[column].kind; }
    ColumnStorage columnStorage(int column) const override
    {
        const Column& c = columns_[column];
        ColumnStorage s;
        if (c.width < 8) {
            s.integers = c.packed.data();
            s.integerWidth = c.width;
            s.integerBase = c.base;
        } else {
            s.integers = reinterpret_cast<const std::uint8_t*>(c.ints.data());
            s.integerWidth = 8;
        }
        s.reals = c.reals.data();
        s.nullWords = c.nulls.data();
        s.nullWordCount = c.nulls.size();
        return s;
    }
    int dictionarySize(int column) const override
    {
        return static_cast<int>(columns_[column].dictionary.size());
    }
    const QString& dictionaryText(int column, std::int32_t code) const override
    {
        return columns_[column].dictionary[static_cast<std::size_t>(code)];
    }

private:
    struct Column
    {
        QString name;
        ColumnKind kind;
        std::vector<std::int64_t> ints;
        std::vector<double> reals;
        std::vector<std::uint64_t> nulls;
        std::vector<QString> dictionary;
        QHash<QString, std::int32_t> codes;
        // Packed storage of the integers, when narrower than 8 bytes.
        int width = 8;
        std::int64_t base = 0;
        std::vector<std::uint8_t> packed;
    };

    void append(int column, const PivotValue& v)
    {
        Column& c = columns_[column];
        const std::size_t row = static_cast<std::size_t>(records_);
        if (v.isNull()) {
            if (c.nulls.size() <= row / 64)
                c.nulls.resize(row / 64 + 1, 0);
            c.nulls[row / 64] |= std::uint64_t(1) << (row % 64);
        }
        switch (c.kind) {
        case ColumnKind::Real:
            c.reals.push_back(v.toReal());
            break;
        case ColumnKind::Money:
            c.ints.push_back(v.isNull() ? 0 : v.toMoney().raw());
            break;
        case ColumnKind::Text:
            c.ints.push_back(v.isNull() ? 0 : intern(column, v.textValue()));
            break;
        case ColumnKind::Date:
        case ColumnKind::DateTime:
            c.ints.push_back(v.raw());
            break;
        default:
            c.ints.push_back(v.toInteger());
            break;
        }
    }

    std::vector<Column> columns_;
    int records_ = 0;
};

} // namespace pivottest

#pragma once

#include "platform/pivot/pivotsource.h"
#include "platform/pivot/pivotvalue.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace platform::pivot {

class PivotField;

// The group values of one field, dictionary-encoded: every record maps to an ordinal,
// and ordinals follow the values' display order (empty first, numbers, then texts by
// the Russian collation). Text columns reuse the source's own codes through a table
// of code -> ordinal; integer-like columns of a moderate range map their values
// through a table as well; only wide-ranged numbers keep an ordinal per record.
class GroupIndex
{
public:
    GroupIndex(const PivotSource& source, PivotField& field);

    int size() const { return static_cast<int>(values_.size()); }
    const PivotValue& value(int ordinal) const { return values_[static_cast<std::size_t>(ordinal)]; }
    // Whether any source record has this group value.
    bool isPresent(int ordinal) const { return present_[static_cast<std::size_t>(ordinal)] != 0; }
    // The ordinal of `value`, or -1.
    int ordinalOf(const PivotValue& value) const;

    int ordinalAt(int record) const
    {
        switch (mode_) {
        case Mode::Table:
            if (reader_.isNull(record))
                return nullOrdinal_;
            return table_[static_cast<std::size_t>(reader_.integer(record) - tableBase_)];
        case Mode::PerRecord:
            return static_cast<int>(perRecord_[static_cast<std::size_t>(record)]);
        case Mode::Constant:
            break;
        }
        return 0;
    }

    // keys[i] += ordinalAt(begin + i) * stride for every record of [begin, end): the
    // bulk form of ordinalAt, one tight loop per column width.
    void addOrdinals(int begin, int end, std::uint32_t stride, std::uint32_t* keys) const;

    std::size_t memoryBytes() const;
    // Bytes that grow with the record count.
    std::size_t perRecordBytes() const { return perRecord_.capacity() * sizeof(std::uint32_t); }

private:
    enum class Mode
    {
        Table,
        PerRecord,
        Constant,
    };

    // Sorts `raw` values (already converted and passed through the group-value event)
    // into values_ and returns the ordinal of each input.
    std::vector<int> assignOrdinals(std::vector<PivotValue> raw);

    Mode mode_ = Mode::Constant;
    ColumnReader reader_;
    std::vector<PivotValue> values_;
    std::vector<std::uint8_t> present_;
    std::vector<std::int32_t> table_;
    std::int64_t tableBase_ = 0;
    std::vector<std::uint32_t> perRecord_;
    int nullOrdinal_ = 0;
};

// The order of group values: PivotValue's order, texts by the Russian collation.
int compareGroupValues(const PivotValue& a, const PivotValue& b);

} // namespace platform::pivot

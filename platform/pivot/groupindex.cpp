/*
 * Builds, for one cross-tab field, the sorted list of its distinct group values and a way to turn
 * each record into the ordinal of its value in that list. The constructor reads the source column,
 * sends every candidate value (the empty one always at input slot 0) through conversion and the
 * field's group-value event, and hands them to assignOrdinals, which sorts them and merges equal
 * ones. The result is held in one of three modes: a table indexed by the stored integer or text
 * code, an ordinal per record, or a constant for an unbound field. After construction, ordinalAt,
 * addOrdinals and ordinalOf only read that state.
 */
#include "platform/pivot/groupindex.h"

#include "platform/format/russianlocale.h"
#include "platform/pivot/pivotfield.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace platform::pivot {

namespace {

// Integer-like values within this range map through a table instead of per record.
constexpr std::int64_t kMaxTableRange = std::int64_t(1) << 21;

// The instance is built on each thread's first call, so parallel callers of compareGroupValues
// never share one.
const format::RussianCollator& russianCollator()
{
    // The collator is not thread-safe: one per thread.
    thread_local const format::RussianCollator collator;
    return collator;
}

} // namespace

int compareGroupValues(const PivotValue& a, const PivotValue& b)
{
    // Only a pair of texts goes through the collator; a text against a non-text, or any other
    // pair, is ordered by PivotValue::compare.
    if (a.isText() && b.isText()) {
        return russianCollator().compare(a.textValue(), b.textValue());
    }
    return PivotValue::compare(a, b);
}

// A stable sort of indices keeps equal values in input order, so when several inputs compare equal
// (texts the collator treats as one, or values the event made alike) the earliest becomes the
// stored value and all of them share its ordinal. Example with texts only: raw ["б", "а", "б"]
// gives order [1, 0, 2], values_ ["а", "б"] and the returned [1, 0, 1].
std::vector<int> GroupIndex::assignOrdinals(std::vector<PivotValue> raw)
{
    std::vector<int> order(raw.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int x, int y) { return compareGroupValues(raw[x], raw[y]) < 0; });
    std::vector<int> ordinalOfInput(raw.size());
    // values_ is rebuilt from scratch, and each constructor path calls this exactly once.
    values_.clear();
    for (int i : order) {
        if (values_.empty() || compareGroupValues(values_.back(), raw[i]) != 0)
            values_.push_back(raw[i]);
        ordinalOfInput[i] = static_cast<int>(values_.size()) - 1;
    }
    return ordinalOfInput;
}

GroupIndex::GroupIndex(const PivotSource& source, PivotField& field)
{
    const int records = source.recordCount();
    // Every candidate value passes through here before sorting, so ordinals follow the converted
    // values, as the event may have rewritten them, not the raw column values.
    auto groupValue = [&](PivotValue v) {
        // Empty values stay empty: the event sees real values only.
        if (v.isNull())
            return v;
        v = convertToValueType(v, field.effectiveValueType());
        if (field.onGroupValue_)
            field.onGroupValue_(field, v);
        return v;
    };

    // Values too spread for a table: each record's ordinal is found among the distinct
    // values present (`distinct`, read(record) of the same type), sorted.
    auto ordinalPerRecord = [&](auto& distinct, const auto& valueOf, const auto& read) {
        // Sorting and deduplicating first means each distinct raw value is converted and sent
        // through the event once, not once per record; the same sorted vector is then searched for
        // every record.
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        std::vector<PivotValue> inputs{groupValue(PivotValue())};
        for (const auto& v : distinct)
            inputs.push_back(groupValue(valueOf(v)));
        const std::vector<int> ordinals = assignOrdinals(std::move(inputs));
        nullOrdinal_ = ordinals[0];
        perRecord_.resize(static_cast<std::size_t>(records));
        for (int r = 0; r < records; ++r) {
            if (reader_.isNull(r)) {
                perRecord_[static_cast<std::size_t>(r)] = static_cast<std::uint32_t>(nullOrdinal_);
                continue;
            }
            // Every non-null record's value is in `distinct`, so lower_bound lands on it exactly;
            // its index plus one skips the empty value at input slot 0.
            const auto it = std::lower_bound(distinct.begin(), distinct.end(), read(r));
            perRecord_[static_cast<std::size_t>(r)] =
                static_cast<std::uint32_t>(ordinals[static_cast<std::size_t>(it - distinct.begin()) + 1]);
        }
        mode_ = Mode::PerRecord;
    };

    if (!field.isBound()) {
        // An unbound field groups every record into one empty value.
        mode_ = Mode::Constant;
        values_ = {PivotValue()};
        // The single value counts as present only when there is at least one record; returning
        // here skips the present_ pass at the end.
        present_.assign(1, records > 0 ? 1 : 0);
        return;
    }
    const int column = field.column_;
    const ColumnKind kind = source.columnKind(column);
    // reader_ is kept for the index's lifetime: Table mode reads the column again on every
    // ordinalAt and addOrdinals call.
    reader_ = ColumnReader(kind, source.columnStorage(column));

    if (kind == ColumnKind::Text) {
        // The source's codes map to ordinals through a table; slot 0 of the inputs is
        // the empty value of null records.
        const int dictionary = source.dictionarySize(column);
        std::vector<PivotValue> inputs;
        inputs.reserve(static_cast<std::size_t>(dictionary) + 1);
        inputs.push_back(groupValue(PivotValue()));
        for (int code = 0; code < dictionary; ++code)
            inputs.push_back(groupValue(PivotValue::text(source.dictionaryText(column, code))));
        const std::vector<int> ordinals = assignOrdinals(std::move(inputs));
        nullOrdinal_ = ordinals[0];
        // table_[code] is the ordinal of dictionary code `code`; dictionary texts no record uses
        // still get an ordinal, and present_ later tells them apart.
        table_.assign(ordinals.begin() + 1, ordinals.end());
        tableBase_ = 0;
        mode_ = Mode::Table;
    } else if (kind != ColumnKind::Real && kind != ColumnKind::Other) {
        // lo = 0 with hi = -1 means no non-null value has been seen; the first value then sets
        // both bounds, and hi < lo afterwards means the column is all empty.
        std::int64_t lo = 0;
        std::int64_t hi = -1;
        for (int r = 0; r < records; ++r) {
            if (reader_.isNull(r))
                continue;
            const std::int64_t v = reader_.integer(r);
            if (hi < lo) {
                lo = hi = v;
            } else {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        auto valueOfRaw = [&](std::int64_t raw) {
            switch (kind) {
            case ColumnKind::Money:
                return PivotValue::money(format::Money::fromRaw(raw));
            case ColumnKind::Boolean:
                return PivotValue::boolean(raw != 0);
            case ColumnKind::Date:
                return PivotValue::dateDays(raw);
            case ColumnKind::DateTime:
                return PivotValue::dateTimeStamp(raw);
            default:
                return PivotValue::integer(raw);
            }
        };
        // All-empty columns and ranges narrower than kMaxTableRange (2^21 values) take the table;
        // a wider range would make table_ as long as the range, so it falls back to per-record
        // ordinals.
        if (hi < lo || hi - lo < kMaxTableRange) {
            const std::size_t range = hi < lo ? 0 : static_cast<std::size_t>(hi - lo + 1);
            std::vector<std::uint8_t> seen(range, 0);
            for (int r = 0; r < records; ++r) {
                if (!reader_.isNull(r))
                    seen[static_cast<std::size_t>(reader_.integer(r) - lo)] = 1;
            }
            std::vector<PivotValue> inputs{groupValue(PivotValue())};
            std::vector<std::int64_t> raws;
            for (std::size_t i = 0; i < range; ++i) {
                if (seen[i]) {
                    raws.push_back(lo + static_cast<std::int64_t>(i));
                    inputs.push_back(groupValue(valueOfRaw(raws.back())));
                }
            }
            const std::vector<int> ordinals = assignOrdinals(std::move(inputs));
            nullOrdinal_ = ordinals[0];
            // Slots of values no record holds keep nullOrdinal_. Example: non-null values 5 and 7
            // give lo 5, range 3, seen [1, 0, 1], raws [5, 7] and table_ [ordinal of 5,
            // nullOrdinal_, ordinal of 7] with tableBase_ 5, so a record holding 7 reads
            // table_[2].
            table_.assign(range, nullOrdinal_);
            for (std::size_t i = 0; i < raws.size(); ++i)
                table_[static_cast<std::size_t>(raws[i] - lo)] = ordinals[i + 1];
            tableBase_ = lo;
            mode_ = Mode::Table;
        } else {
            // One entry per non-null record, duplicates included; ordinalPerRecord sorts and
            // deduplicates it.
            std::vector<std::int64_t> distinct;
            distinct.reserve(static_cast<std::size_t>(records));
            for (int r = 0; r < records; ++r) {
                if (!reader_.isNull(r))
                    distinct.push_back(reader_.integer(r));
            }
            ordinalPerRecord(distinct, valueOfRaw, [this](int r) { return reader_.integer(r); });
        }
    } else {
        // Reals (and unreadable columns, all empty) keep an ordinal per record.
        std::vector<double> distinct;
        if (kind == ColumnKind::Real) {
            for (int r = 0; r < records; ++r) {
                if (!reader_.isNull(r))
                    distinct.push_back(reader_.real(r));
            }
        }
        ordinalPerRecord(
            distinct, [](double v) { return PivotValue::real(v); },
            [this](int r) { return reader_.real(r); });
    }

    // Runs for every mode but Constant: a value is marked only when some record maps to it, so
    // unused dictionary texts, and the empty value when no record is null, stay unmarked.
    present_.assign(values_.size(), 0);
    for (int r = 0; r < records; ++r)
        present_[static_cast<std::size_t>(ordinalAt(r))] = 1;
}

namespace {

// keys[i] += table[value(begin + i) + offset] * stride over a column of T-sized values,
// nulls (when the column has any) to `nullOrdinal`. The offset adds with wrap-around,
// as the reader adds the column's base.
template <typename T>
void addTableOrdinals(const ColumnStorage& storage, const std::int32_t* table, std::uint64_t offset,
                      std::int32_t nullOrdinal, int begin, int end, std::uint32_t stride, std::uint32_t* keys)
{
    const std::uint8_t* values = storage.integers;
    auto slot = [&](int r) {
        T v;
        std::memcpy(&v, values + static_cast<std::size_t>(r) * sizeof(T), sizeof(T));
        // Sign-extending T to 64 bits and then adding the offset as unsigned gives the stored
        // value minus tableBase_, the same slot ordinalAt computes, without signed overflow.
        return static_cast<std::size_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(v)) + offset);
    };
    // Without null words the loop skips the per-record null test entirely.
    if (storage.nullWordCount == 0) {
        for (int r = begin; r < end; ++r)
            keys[r - begin] += static_cast<std::uint32_t>(table[slot(r)]) * stride;
        return;
    }
    for (int r = begin; r < end; ++r) {
        const std::size_t word = static_cast<std::size_t>(r) >> 6;
        // Records past the last null word count as non-null.
        const bool null = word < storage.nullWordCount && ((storage.nullWords[word] >> (r & 63)) & 1u);
        keys[r - begin] += static_cast<std::uint32_t>(null ? nullOrdinal : table[slot(r)]) * stride;
    }
}

} // namespace

void GroupIndex::addOrdinals(int begin, int end, std::uint32_t stride, std::uint32_t* keys) const
{
    switch (mode_) {
    case Mode::Constant:
        // Constant mode adds nothing, since its only ordinal is 0.
        return;
    case Mode::PerRecord:
        for (int r = begin; r < end; ++r)
            keys[r - begin] += perRecord_[static_cast<std::size_t>(r)] * stride;
        return;
    case Mode::Table:
        break;
    }
    const ColumnStorage& storage = reader_.storage();
    // With no raw integer array there is nothing fixed-width to scan, so each record goes through
    // ordinalAt.
    if (!storage.integers) {
        for (int r = begin; r < end; ++r)
            keys[r - begin] += static_cast<std::uint32_t>(ordinalAt(r)) * stride;
        return;
    }
    // Table slot of a stored value: the column's base added, the table's subtracted.
    const std::uint64_t offset =
        static_cast<std::uint64_t>(storage.integerBase) - static_cast<std::uint64_t>(tableBase_);
    const std::int32_t* table = table_.data();
    switch (storage.integerWidth) {
    case 1:
        addTableOrdinals<std::int8_t>(storage, table, offset, nullOrdinal_, begin, end, stride, keys);
        break;
    case 2:
        addTableOrdinals<std::int16_t>(storage, table, offset, nullOrdinal_, begin, end, stride, keys);
        break;
    case 4:
        addTableOrdinals<std::int32_t>(storage, table, offset, nullOrdinal_, begin, end, stride, keys);
        break;
    // Any width other than 1, 2 or 4 is read as 8-byte values.
    default:
        addTableOrdinals<std::int64_t>(storage, table, offset, nullOrdinal_, begin, end, stride, keys);
        break;
    }
}

// values_ is sorted by compareGroupValues and holds no two equal values, so a binary search finds
// the one match; a value the collator treats as equal to a stored text counts as found.
int GroupIndex::ordinalOf(const PivotValue& value) const
{
    const auto it =
        std::lower_bound(values_.begin(), values_.end(), value, [](const PivotValue& a, const PivotValue& b) {
            return compareGroupValues(a, b) < 0;
        });
    if (it == values_.end() || compareGroupValues(*it, value) != 0)
        return -1;
    return static_cast<int>(it - values_.begin());
}

std::size_t GroupIndex::memoryBytes() const
{
    // Capacities, not sizes, so reserved but unused room counts too; present_ holds bytes, so its
    // capacity is already in bytes.
    return values_.capacity() * sizeof(PivotValue) + present_.capacity() +
           table_.capacity() * sizeof(std::int32_t) + perRecord_.capacity() * sizeof(std::uint32_t);
}

} // namespace platform::pivot

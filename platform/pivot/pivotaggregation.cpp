// The summaries of the leaf cells: every record's value of a data field read as the
// field sums it (exact integers, money, decimals, reals, date stamps) and added into
// its leaf cell's accumulator, in one pass over the records where the accumulators fit,
// else cell by cell from the record index.

#include "platform/pivot/parallel.h"
#include "platform/pivot/pivotcomputation.h"
#include "platform/pivot/pivotcomputation_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace platform::pivot {

using namespace detail;

namespace {

// Records per block of the sequential aggregation; real sums are kept per block and
// added up in block order, so they do not depend on the thread count.
constexpr int kBlockRecords = 1 << 16;
// Bytes the per-block real sums and the per-thread accumulators may take.
constexpr std::uint64_t kAggregationBudget = std::uint64_t(64) << 20;

using DataMode = PivotComputation::DataPlan::Mode;

// A decimal held as a double, as the integer count of its last digit's units (`factor`
// of them per unit): the double nearest a decimal lies within a fraction of a unit of
// it, so rounding gives back the decimal the database sent.
inline std::int64_t decimalUnits(double value, double factor)
{
    const double units = value * factor;
    // Beyond what 64 bits hold (never a database decimal): no silent wrap.
    if (!(std::fabs(units) < 9.2e18))
        throw std::overflow_error("Переполнение суммы");
    return static_cast<std::int64_t>(units + std::copysign(0.5, units));
}

// A record's value of an integral data field, converted to what its sum is kept in.
inline std::int64_t integralValue(const PivotComputation::DataPlan& plan, const ColumnReader& reader, int r)
{
    const DataMode mode = plan.mode;
    switch (mode) {
    case DataMode::RealDecimal:
        return decimalUnits(reader.real(r), plan.decimalFactor);
    case DataMode::Integer:
        return reader.integer(r);
    case DataMode::IntegerToMoney:
        return reader.integer(r) * format::Money::unit;
    case DataMode::RealToMoney:
        return format::Money::fromDouble(reader.real(r)).raw();
    case DataMode::RealToInteger:
        return format::roundHalfEven(reader.real(r));
    case DataMode::MoneyToInteger:
        return format::roundHalfEven(static_cast<double>(reader.integer(r)) / format::Money::unit);
    case DataMode::DateStamp:
        return reader.kind() == ColumnKind::Date ? reader.integer(r) * temporal::ticksPerDay
                                                 : reader.integer(r);
    default:
        return 0;
    }
}

// A record's value of a real data field.
inline double realValue(DataMode mode, const ColumnReader& reader, int r)
{
    if (mode == DataMode::Real)
        return reader.real(r);
    if (mode == DataMode::MoneyToReal)
        return static_cast<double>(reader.integer(r)) / format::Money::unit;
    return static_cast<double>(reader.integer(r));
}

using Acc = PivotComputation::Acc;

bool nullIn(const ColumnStorage& storage, int r)
{
    const std::size_t word = static_cast<std::size_t>(r) >> 6;
    return word < storage.nullWordCount && ((storage.nullWords[word] >> (r & 63)) & 1u);
}

// Integral values value(record) into the accumulators of their records' cells, but for
// records outside every cell and (with Nulls) empty values. Minima and maxima start at
// the extremes (see emptyAcc).
template <bool Nulls, typename Value>
bool addIntegral(const ColumnStorage& storage, int begin, int end, const std::uint32_t* cellOf, Acc* acc,
                 const Value& value)
{
    bool overflow = false;
    for (int r = begin; r < end; ++r) {
        const std::uint32_t c = cellOf[r];
        if (c == kOutside || (Nulls && nullIn(storage, r)))
            continue;
        const std::int64_t v = value(r);
        Acc& a = acc[c];
        overflow |= __builtin_add_overflow(a.sum.i, v, &a.sum.i);
        a.min.i = std::min(a.min.i, v);
        a.max.i = std::max(a.max.i, v);
        ++a.count;
    }
    return overflow;
}

// Integer-like values of T-sized storage, times `scale`.
template <typename T, bool Nulls>
bool addIntegers(const ColumnStorage& storage, std::int64_t scale, int begin, int end,
                 const std::uint32_t* cellOf, Acc* acc)
{
    const std::uint8_t* values = storage.integers;
    const auto base = static_cast<std::uint64_t>(storage.integerBase);
    return addIntegral<Nulls>(storage, begin, end, cellOf, acc, [values, base, scale](int r) {
        T raw;
        std::memcpy(&raw, values + static_cast<std::size_t>(r) * sizeof(T), sizeof(T));
        return static_cast<std::int64_t>(base + static_cast<std::uint64_t>(static_cast<std::int64_t>(raw))) *
               scale;
    });
}

template <bool Nulls>
void addReals(const ColumnStorage& storage, int begin, int end, const std::uint32_t* cellOf, Acc* acc,
              double* sums)
{
    const double* values = storage.reals;
    for (int r = begin; r < end; ++r) {
        const std::uint32_t c = cellOf[r];
        if (c == kOutside || (Nulls && nullIn(storage, r)))
            continue;
        const double v = values[r];
        Acc& a = acc[c];
        sums[c] += v;
        a.min.d = std::min(a.min.d, v);
        a.max.d = std::max(a.max.d, v);
        ++a.count;
    }
}

// Reals that are decimals, as integers of `factor` units per unit (see decimalUnits).
template <bool Nulls>
bool addDecimals(const ColumnStorage& storage, double factor, int begin, int end, const std::uint32_t* cellOf,
                 Acc* acc)
{
    const double* values = storage.reals;
    return addIntegral<Nulls>(storage, begin, end, cellOf, acc,
                              [values, factor](int r) { return decimalUnits(values[r], factor); });
}

template <typename T>
bool addIntegers(const ColumnStorage& storage, std::int64_t scale, int begin, int end,
                 const std::uint32_t* cellOf, Acc* acc)
{
    return storage.nullWordCount ? addIntegers<T, true>(storage, scale, begin, end, cellOf, acc)
                                 : addIntegers<T, false>(storage, scale, begin, end, cellOf, acc);
}

// An accumulator of nothing whose minimum and maximum any value replaces.
Acc emptyAcc(bool integral)
{
    Acc a;
    if (integral) {
        a.min.i = std::numeric_limits<std::int64_t>::max();
        a.max.i = std::numeric_limits<std::int64_t>::min();
    } else {
        a.min.d = std::numeric_limits<double>::infinity();
        a.max.d = -std::numeric_limits<double>::infinity();
    }
    return a;
}

} // namespace

void PivotComputation::addRecord(const DataPlan& plan, int r, Acc& acc, double* realSum) const
{
    const ColumnReader& reader = plan.field->reader_;
    using M = DataPlan::Mode;
    if (plan.mode == M::CountOnly) {
        if (plan.field->isBound() && !reader.isNull(r))
            ++acc.count;
        return;
    }
    if (reader.isNull(r))
        return;
    if (plan.integral) {
        const std::int64_t v = integralValue(plan, reader, r);
        if (acc.count == 0) {
            acc.min.i = acc.max.i = v;
        } else {
            acc.min.i = std::min(acc.min.i, v);
            acc.max.i = std::max(acc.max.i, v);
        }
        if (__builtin_add_overflow(acc.sum.i, v, &acc.sum.i))
            throw std::overflow_error("Переполнение суммы");
    } else {
        const double v = realValue(plan.mode, reader, r);
        if (acc.count == 0) {
            acc.min.d = acc.max.d = v;
        } else {
            acc.min.d = std::min(acc.min.d, v);
            acc.max.d = std::max(acc.max.d, v);
        }
        *realSum += v;
    }
    ++acc.count;
}

void PivotComputation::addRecords(const DataPlan& plan, int begin, int end, Acc* acc, double* realSums) const
{
    const PivotField& f = *plan.field;
    const ColumnReader& reader = f.reader_;
    const ColumnStorage& storage = reader.storage();
    const std::uint32_t* cellOf = cellOf_.data();
    using M = DataPlan::Mode;
    const bool direct = storage.integers || storage.reals;
    if (plan.mode == M::CountOnly) {
        if (!f.isBound())
            return;
        for (int r = begin; r < end; ++r) {
            const std::uint32_t c = cellOf[r];
            if (c != kOutside && !reader.isNull(r))
                ++acc[c].count;
        }
        return;
    }
    if (direct && storage.integers && (plan.mode == M::Integer || plan.mode == M::IntegerToMoney)) {
        const std::int64_t scale = plan.mode == M::Integer ? 1 : format::Money::unit;
        bool overflow = false;
        switch (storage.integerWidth) {
        case 1:
            overflow = addIntegers<std::int8_t>(storage, scale, begin, end, cellOf, acc);
            break;
        case 2:
            overflow = addIntegers<std::int16_t>(storage, scale, begin, end, cellOf, acc);
            break;
        case 4:
            overflow = addIntegers<std::int32_t>(storage, scale, begin, end, cellOf, acc);
            break;
        default:
            overflow = addIntegers<std::int64_t>(storage, scale, begin, end, cellOf, acc);
            break;
        }
        if (overflow)
            throw std::overflow_error("Переполнение суммы");
        return;
    }
    if (direct && storage.reals && plan.mode == M::RealDecimal) {
        const bool overflow = storage.nullWordCount
                                  ? addDecimals<true>(storage, plan.decimalFactor, begin, end, cellOf, acc)
                                  : addDecimals<false>(storage, plan.decimalFactor, begin, end, cellOf, acc);
        if (overflow)
            throw std::overflow_error("Переполнение суммы");
        return;
    }
    if (direct && storage.reals && plan.mode == M::Real) {
        if (storage.nullWordCount)
            addReals<true>(storage, begin, end, cellOf, acc, realSums);
        else
            addReals<false>(storage, begin, end, cellOf, acc, realSums);
        return;
    }
    double ignored = 0;
    for (int r = begin; r < end; ++r) {
        const std::uint32_t c = cellOf[r];
        if (c != kOutside)
            addRecord(plan, r, acc[c], realSums ? &realSums[c] : &ignored);
    }
}

void PivotComputation::aggregateSequentially()
{
    // One pass over the records in dataset order per data field: each record adds into
    // its leaf cell. Counts, exact sums, minima and maxima are kept per thread (their
    // order does not matter); real sums per block of records, added up in block order
    // afterwards, so that they do not depend on the thread count.
    const std::size_t cells = leafCells_.size();
    const std::size_t p = accPlans_.size();
    std::vector<int> realSlot(p, -1);
    std::size_t reals = 0;
    for (std::size_t d = 0; d < p; ++d) {
        if (!accPlan(d).integral && accPlan(d).mode != DataPlan::Mode::CountOnly)
            realSlot[d] = static_cast<int>(reals++);
    }
    const int n = records_;
    const int blocks = std::max(1, (n + kBlockRecords - 1) / kBlockRecords);
    LargeVector<double> blockSums(reals ? static_cast<std::size_t>(blocks) * cells * reals : 0, 0.0);
    const int workers = static_cast<int>(std::max<std::uint64_t>(
        1, std::min<std::uint64_t>(threads_, kAggregationBudget /
                                                 std::max<std::uint64_t>(1, cells * p * sizeof(Acc)))));
    std::vector<LargeVector<Acc>> perWorker(static_cast<std::size_t>(workers));
    parallelFor(workers, blocks, [&](int first, int last, int worker) {
        // Per data field, the accumulators of all cells side by side.
        LargeVector<Acc>& acc = perWorker[static_cast<std::size_t>(worker)];
        acc.resize(cells * p);
        for (std::size_t d = 0; d < p; ++d)
            std::fill_n(acc.begin() + static_cast<std::ptrdiff_t>(d * cells), cells,
                        emptyAcc(accPlan(d).integral));
        for (int b = first; b < last; ++b) {
            const int begin = b * kBlockRecords;
            const int end = std::min(n, begin + kBlockRecords);
            for (std::size_t d = 0; d < p; ++d) {
                double* sums = realSlot[d] >= 0
                                   ? &blockSums[(static_cast<std::size_t>(b) * reals + realSlot[d]) * cells]
                                   : nullptr;
                addRecords(accPlan(d), begin, end, &acc[d * cells], sums);
            }
        }
    });
    parallelFor(threads_, static_cast<int>(cells), [&](int first, int last, int) {
        for (int c = first; c < last; ++c) {
            for (std::size_t d = 0; d < p; ++d) {
                Acc& into = leafAcc_[static_cast<std::size_t>(c) * p + d];
                for (const LargeVector<Acc>& acc : perWorker) {
                    if (!acc.empty())
                        merge(accPlan(d), into, acc[d * cells + static_cast<std::size_t>(c)]);
                }
                if (realSlot[d] >= 0) {
                    double sum = 0;
                    for (int b = 0; b < blocks; ++b)
                        sum += blockSums[(static_cast<std::size_t>(b) * reals + realSlot[d]) * cells +
                                         static_cast<std::size_t>(c)];
                    into.sum.d = sum;
                }
            }
        }
    });
}

void PivotComputation::aggregateByCell(int first, int last)
{
    // The cells' records in index order, their values read ahead: records of small
    // cells lie anywhere in the columns.
    constexpr int kAhead = 16;
    const std::size_t p = accPlans_.size();
    const int from = leafCells_[static_cast<std::size_t>(first)].begin;
    const int to = leafCells_[static_cast<std::size_t>(last) - 1].end;
    const std::int32_t* records = index_.data();
    for (std::size_t d = 0; d < p; ++d) {
        const DataPlan& plan = accPlan(d);
        const ColumnReader& reader = plan.field->reader_;
        int c = first;
        int cellEnd = leafCells_[static_cast<std::size_t>(c)].end;
        for (int i = from; i < to; ++i) {
            while (i >= cellEnd)
                cellEnd = leafCells_[static_cast<std::size_t>(++c)].end;
            if (i + kAhead < to)
                reader.prefetch(records[i + kAhead]);
            Acc& acc = leafAcc_[static_cast<std::size_t>(c) * p + d];
            addRecord(plan, records[i], acc, &acc.sum.d);
        }
    }
}

void PivotComputation::aggregateLeafCells()
{
    const std::size_t p = accPlans_.size();
    fillOnThreads(leafAcc_, leafCells_.size() * p, Acc{}, threads_);
    std::size_t reals = 0;
    for (const DataPlan& plan : plans_)
        reals += !plan.integral && plan.mode != DataPlan::Mode::CountOnly;
    const std::uint64_t blocks =
        static_cast<std::uint64_t>(std::max(1, (records_ + kBlockRecords - 1) / kBlockRecords));
    const bool sequential = cellOf_.size() == static_cast<std::size_t>(records_) &&
                            blocks * leafCells_.size() * reals * sizeof(double) <= kAggregationBudget &&
                            leafCells_.size() * p * sizeof(Acc) <= kAggregationBudget;
    if (p > 0 && sequential) {
        aggregateSequentially();
    } else if (p > 0 && !leafCells_.empty()) {
        // Many leaf cells: each cell sums its own records from the sorted index.
        ensureIndex();
        parallelFor(threads_, static_cast<int>(leafCells_.size()),
                    [&](int begin, int end, int) { aggregateByCell(begin, end); });
    }
}

} // namespace platform::pivot

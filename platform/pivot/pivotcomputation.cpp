#include "platform/pivot/pivotcomputation.h"

#include "platform/pivot/groupindex.h"
#include "platform/pivot/parallel.h"
#include "platform/pivot/pivotengine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace platform::pivot {

namespace {

// Leaf cells are found through a table of every key combination up to this many (or
// up to two per record, when each axis's keys are numbered first).
constexpr std::uint64_t kDenseKeys = std::uint64_t(1) << 22;
// An axis's keys are numbered through a table up to this many combinations.
constexpr std::uint64_t kAxisKeys = std::uint64_t(1) << 24;
// Records per chunk of the key passes.
constexpr int kKeyChunk = 4096;
// Cells of the trees are found through a matrix up to this many (row, column) pairs.
constexpr std::uint64_t kDenseCells = std::uint64_t(1) << 22;
// Per-thread histograms of the record sort are limited to this many counters in all.
constexpr std::uint64_t kHistogramBudget = std::uint64_t(1) << 22;
// Records per block of the sequential aggregation; real sums are kept per block and
// added up in block order, so they do not depend on the thread count.
constexpr int kBlockRecords = 1 << 16;
// Bytes the per-block real sums and the per-thread accumulators may take.
constexpr std::uint64_t kAggregationBudget = std::uint64_t(64) << 20;
constexpr std::uint32_t kOutside = std::numeric_limits<std::uint32_t>::max();

// The records of one part of parallelFor(parts, count, ...): the same split.
std::pair<int, int> partRange(int parts, int count, int part)
{
    parts = std::max(1, std::min(parts, count));
    if (part >= parts)
        return {0, 0};
    return {static_cast<int>(static_cast<long long>(count) * part / parts),
            static_cast<int>(static_cast<long long>(count) * (part + 1) / parts)};
}

bool mulOverflows(std::uint64_t a, std::uint64_t b, std::uint64_t& out)
{
    return __builtin_mul_overflow(a, b, &out);
}

// `values` as `count` copies of `value`, filled by all threads: accumulators of millions
// of cells take longer to clear on one core than to compute on all. Storage kept from
// the previous calculation is reused.
template <typename T>
void fillOnThreads(LargeVector<T>& values, std::size_t count, const T& value, int threads)
{
    if (values.size() > count)
        values.resize(count);
    const std::size_t kept = values.size();
    values.resize(count, value);
    parallelFor(
        threads, static_cast<int>(std::min<std::size_t>(kept, std::numeric_limits<int>::max())),
        [&](int begin, int end, int) { std::fill(values.begin() + begin, values.begin() + end, value); });
}

} // namespace

PivotComputation::PivotComputation(const PivotEngine& engine) : engine_(engine)
{
    rows_.rows = true;
    cols_.rows = false;
}

std::uint64_t PivotComputation::keyOf(const Axis& axis, int record) const
{
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < axis.indexes.size(); ++i)
        key += static_cast<std::uint64_t>(axis.indexes[i]->ordinalAt(record)) * axis.strides[i];
    return key;
}

bool PivotComputation::passes(int record) const
{
    for (const auto& [index, mask] : filterMasks_) {
        if (!mask[static_cast<std::size_t>(index->ordinalAt(record))])
            return false;
    }
    return !usePrefilter_ || prefilter_.matches(record);
}

void PivotComputation::collectLayout()
{
    const PivotSource* source = engine_.source();
    records_ = source ? source->recordCount() : 0;
    threads_ = effectiveThreadCount(engine_.threadCount());

    auto setupAxis = [&](Axis& axis, PivotArea area) {
        axis.fields = engine_.areaFields(area);
        axis.indexes.clear();
        for (PivotField* f : axis.fields)
            axis.indexes.push_back(&engine_.groupIndex(*f));
        axis.strides.assign(axis.fields.size(), 1);
        axis.product = 1;
        axis.overflow = false;
        for (std::size_t i = axis.fields.size(); i-- > 0;) {
            axis.strides[i] = axis.product;
            const std::uint64_t card = static_cast<std::uint64_t>(std::max(1, axis.indexes[i]->size()));
            if (mulOverflows(axis.product, card, axis.product))
                axis.overflow = true;
        }
    };
    setupAxis(rows_, PivotArea::Row);
    setupAxis(cols_, PivotArea::Column);
    if (rows_.overflow || cols_.overflow)
        throw std::overflow_error("Слишком много сочетаний значений полей в строках или столбцах");

    dataFields_ = engine_.areaFields(PivotArea::Data);
    std::vector<PivotField*> computed = dataFields_;
    // Fields that groups sort by take part in the calculation even when not shown.
    for (const Axis* axis : {&rows_, &cols_}) {
        for (PivotField* f : axis->fields) {
            PivotField* by = f->SortBySummaryInfo().Field;
            if (by && std::find(computed.begin(), computed.end(), by) == computed.end())
                computed.push_back(by);
        }
    }
    plans_.clear();
    accPlans_.clear();
    customCount_ = 0;
    for (PivotField* f : computed) {
        DataPlan plan;
        plan.field = f;
        const ValueType type = f->effectiveValueType();
        const ColumnKind kind = f->isBound() ? source->columnKind(f->column_) : ColumnKind::Other;
        using M = DataPlan::Mode;
        plan.type = type;
        switch (type) {
        case ValueType::Money:
            plan.mode = kind == ColumnKind::Money                                      ? M::Integer
                        : kind == ColumnKind::Real                                     ? M::RealToMoney
                        : (kind == ColumnKind::Integer || kind == ColumnKind::Boolean) ? M::IntegerToMoney
                                                                                       : M::CountOnly;
            break;
        case ValueType::Integer:
            plan.mode = kind == ColumnKind::Money                                      ? M::MoneyToInteger
                        : kind == ColumnKind::Real                                     ? M::RealToInteger
                        : (kind == ColumnKind::Integer || kind == ColumnKind::Boolean) ? M::Integer
                                                                                       : M::CountOnly;
            break;
        case ValueType::Real:
            plan.mode = kind == ColumnKind::Real                                       ? M::Real
                        : kind == ColumnKind::Money                                    ? M::MoneyToReal
                        : (kind == ColumnKind::Integer || kind == ColumnKind::Boolean) ? M::IntegerToReal
                                                                                       : M::CountOnly;
            if (plan.mode == M::Real && f->reader_.realDecimals() > 0) {
                plan.mode = M::RealDecimal;
                plan.decimalFactor = std::pow(10.0, f->reader_.realDecimals());
            }
            plan.integral = plan.mode == M::RealDecimal;
            break;
        case ValueType::DateTime:
            plan.mode =
                (kind == ColumnKind::Date || kind == ColumnKind::DateTime) ? M::DateStamp : M::CountOnly;
            break;
        default:
            plan.mode = M::CountOnly;
            break;
        }
        if (plan.mode == M::Real || plan.mode == M::MoneyToReal || plan.mode == M::IntegerToReal)
            plan.integral = false;
        if (f->hasCustomSummaryHandler())
            plan.customSlot = customCount_++;
        // Only fields that read values keep accumulators: a custom field without a
        // column has nothing to sum.
        if (plan.mode != M::CountOnly || f->isBound()) {
            plan.accSlot = static_cast<int>(accPlans_.size());
            accPlans_.push_back(static_cast<int>(plans_.size()));
        }
        plans_.push_back(plan);
    }

    // Value filters of the fields that take part in grouping or stand in the filter area.
    filterMasks_.clear();
    for (int i = 0; i < engine_.fieldCount(); ++i) {
        PivotField& f = engine_.field(i);
        if (!f.hasFilter() || !f.visible() || f.area() == PivotArea::Data)
            continue;
        const GroupIndex& index = engine_.groupIndex(f);
        std::vector<std::uint8_t> mask(static_cast<std::size_t>(index.size()), 0);
        for (const PivotValue& v : f.filterValues()) {
            const int ordinal = index.ordinalOf(v);
            if (ordinal >= 0)
                mask[static_cast<std::size_t>(ordinal)] = 1;
        }
        filterMasks_.emplace_back(&index, std::move(mask));
    }
    usePrefilter_ = engine_.prefilterActive() && !engine_.prefilter().isEmpty();
    // Conditions on group values are decided once per group here, on this thread,
    // before the records are walked on several.
    prefilter_ = usePrefilter_ ? engine_.prefilter().compile(
                                     [this](const PivotField& f) -> const GroupIndex& { return engine_.groupIndex(f); },
                                     QDate::currentDate())
                               : CompiledPivotFilter();
}

void PivotComputation::buildLeafCells()
{
    const int n = records_;
    index_.clear();
    scatterStart_.clear();
    indexReady_ = true;
    leafCells_.clear();
    LargeVector<std::uint64_t> rowKeyOfCell;
    LargeVector<std::uint64_t> colKeyOfCell;
    const bool filtered = !filterMasks_.empty() || usePrefilter_;
    LargeVector<std::uint32_t>& cellOf = cellOf_;

    // Keys are computed a chunk of records at a time, field by field, so that every
    // field's loop is a tight one over its own column and the keys stay in the cache.
    auto addAxisKeys = [&](const Axis& axis, std::uint64_t scale, int begin, int end, std::uint32_t* keys) {
        for (std::size_t i = 0; i < axis.indexes.size(); ++i)
            axis.indexes[i]->addOrdinals(begin, end, static_cast<std::uint32_t>(axis.strides[i] * scale),
                                         keys);
    };
    auto markOutside = [&](int begin, int end) {
        if (!filtered)
            return;
        for (int r = begin; r < end; ++r) {
            if (!passes(r))
                cellOf[static_cast<std::size_t>(r)] = kOutside;
        }
    };
    // Read before writing: threads share these bytes, and a store to a line every
    // record would bounce it between cores.
    auto mark = [](LargeVector<std::uint8_t>& present, std::uint32_t key) {
        std::atomic_ref<std::uint8_t> seen(present[key]);
        if (!seen.load(std::memory_order_relaxed))
            seen.store(1, std::memory_order_relaxed);
    };
    auto chunked = [&](const std::function<void(int begin, int end)>& body) {
        parallelFor(threads_, (n + kKeyChunk - 1) / kKeyChunk, [&](int first, int last, int) {
            for (int chunk = first; chunk < last; ++chunk)
                body(chunk * kKeyChunk, std::min(n, (chunk + 1) * kKeyChunk));
        });
    };

    // Cell keys: the combined key of the row and column fields where the combinations
    // fit a table, else row leaf x column leaf after numbering each axis's keys present.
    std::uint64_t product = 0;
    bool dense = !mulOverflows(rows_.product, cols_.product, product) && product <= kDenseKeys;
    std::function<std::pair<std::uint64_t, std::uint64_t>(std::uint64_t)> axisKeysOfCell;
    LargeVector<std::uint8_t> present;
    std::vector<std::uint64_t> rowLeafKeys;
    std::vector<std::uint64_t> colLeafKeys;
    cellOf.resize(static_cast<std::size_t>(n));
    if (dense) {
        const std::uint64_t pc = cols_.product;
        present.assign(static_cast<std::size_t>(product), 0);
        chunked([&](int begin, int end) {
            std::uint32_t* keys = cellOf.data() + begin;
            std::fill(keys, keys + (end - begin), 0u);
            addAxisKeys(rows_, pc, begin, end, keys);
            addAxisKeys(cols_, 1, begin, end, keys);
            markOutside(begin, end);
            for (int r = begin; r < end; ++r) {
                if (keys[r - begin] != kOutside)
                    mark(present, keys[r - begin]);
            }
        });
        axisKeysOfCell = [pc](std::uint64_t key) { return std::make_pair(key / pc, key % pc); };
    } else if (rows_.product <= kAxisKeys && cols_.product <= kAxisKeys) {
        LargeVector<std::uint8_t> rowPresent(static_cast<std::size_t>(rows_.product), 0);
        LargeVector<std::uint8_t> colPresent(static_cast<std::size_t>(cols_.product), 0);
        LargeVector<std::uint32_t> colKeys(static_cast<std::size_t>(n));
        chunked([&](int begin, int end) {
            std::uint32_t* rowKeys = cellOf.data() + begin;
            std::uint32_t* columnKeys = colKeys.data() + begin;
            std::fill(rowKeys, rowKeys + (end - begin), 0u);
            std::fill(columnKeys, columnKeys + (end - begin), 0u);
            addAxisKeys(rows_, 1, begin, end, rowKeys);
            addAxisKeys(cols_, 1, begin, end, columnKeys);
            markOutside(begin, end);
            for (int r = begin; r < end; ++r) {
                if (rowKeys[r - begin] != kOutside) {
                    mark(rowPresent, rowKeys[r - begin]);
                    mark(colPresent, columnKeys[r - begin]);
                }
            }
        });
        // Each axis's keys present, numbered in key order.
        auto number = [](LargeVector<std::uint8_t>& seen, std::vector<std::uint64_t>& keys) {
            LargeVector<std::int32_t> leafOfKey(seen.size(), -1);
            for (std::size_t key = 0; key < seen.size(); ++key) {
                if (seen[key]) {
                    leafOfKey[key] = static_cast<std::int32_t>(keys.size());
                    keys.push_back(key);
                }
            }
            seen = {};
            return leafOfKey;
        };
        const LargeVector<std::int32_t> rowLeafOfKey = number(rowPresent, rowLeafKeys);
        const LargeVector<std::int32_t> colLeafOfKey = number(colPresent, colLeafKeys);
        const std::uint64_t columns = std::max<std::size_t>(1, colLeafKeys.size());
        product = std::max<std::size_t>(1, rowLeafKeys.size()) * columns;
        dense = product <= std::max<std::uint64_t>(kDenseKeys, 2 * static_cast<std::uint64_t>(n));
        if (dense) {
            present.assign(static_cast<std::size_t>(product), 0);
            chunked([&](int begin, int end) {
                for (int r = begin; r < end; ++r) {
                    std::uint32_t& key = cellOf[static_cast<std::size_t>(r)];
                    if (key == kOutside)
                        continue;
                    key = static_cast<std::uint32_t>(
                        static_cast<std::uint64_t>(rowLeafOfKey[key]) * columns +
                        static_cast<std::uint64_t>(colLeafOfKey[colKeys[static_cast<std::size_t>(r)]]));
                    mark(present, key);
                }
            });
            axisKeysOfCell = [&rowLeafKeys, &colLeafKeys, columns](std::uint64_t key) {
                return std::make_pair(rowLeafKeys[static_cast<std::size_t>(key / columns)],
                                      colLeafKeys[static_cast<std::size_t>(key % columns)]);
            };
        }
    }

    if (dense) {
        // Keys present become cell numbers in key order; a count per cell and a second
        // pass that places every record make a stable counting sort by cell.
        LargeVector<std::int32_t> keyToCell(static_cast<std::size_t>(product), -1);
        const auto cellCount = static_cast<std::size_t>(std::count(present.begin(), present.end(), 1));
        rowKeyOfCell.reserve(cellCount);
        colKeyOfCell.reserve(cellCount);
        for (std::uint64_t key = 0; key < product; ++key) {
            if (present[static_cast<std::size_t>(key)]) {
                keyToCell[static_cast<std::size_t>(key)] = static_cast<std::int32_t>(rowKeyOfCell.size());
                const auto [rowKey, colKey] = axisKeysOfCell(key);
                rowKeyOfCell.push_back(rowKey);
                colKeyOfCell.push_back(colKey);
            }
        }
        present = {};
        const std::size_t cells = rowKeyOfCell.size();
        const int parts = static_cast<int>(std::max<std::uint64_t>(
            1, std::min<std::uint64_t>(threads_, kHistogramBudget / std::max<std::size_t>(cells, 1))));
        std::vector<LargeVector<std::int32_t>> counts(static_cast<std::size_t>(parts));
        if (parts == 1 && threads_ > 1) {
            // Too many cells for a histogram per thread: one, counted by all threads (the
            // records of one part are placed by ranges of cells, see placeRecords).
            counts.front().assign(cells, 0);
            chunked([&](int begin, int end) {
                for (int r = begin; r < end; ++r) {
                    std::uint32_t& c = cellOf[static_cast<std::size_t>(r)];
                    if (c == kOutside)
                        continue;
                    c = static_cast<std::uint32_t>(keyToCell[c]);
                    std::atomic_ref<std::int32_t>(counts.front()[c]).fetch_add(1, std::memory_order_relaxed);
                }
            });
        } else {
            parallelFor(parts, n, [&](int begin, int end, int part) {
                auto& local = counts[static_cast<std::size_t>(part)];
                local.assign(cells, 0);
                for (int r = begin; r < end; ++r) {
                    std::uint32_t& c = cellOf[static_cast<std::size_t>(r)];
                    if (c == kOutside)
                        continue;
                    c = static_cast<std::uint32_t>(keyToCell[c]);
                    ++local[c];
                }
            });
        }
        keyToCell = {};
        // Start of every (cell, part) block: cells in order, parts in order within a cell.
        std::int32_t position = 0;
        leafCells_.resize(cells);
        const int usedParts = std::min(parts, std::max(1, n));
        for (std::size_t c = 0; c < cells; ++c) {
            leafCells_[c].begin = position;
            for (int p = 0; p < usedParts; ++p) {
                auto& local = counts[static_cast<std::size_t>(p)];
                if (local.empty())
                    continue;
                const std::int32_t count = local[c];
                local[c] = position;
                position += count;
            }
            leafCells_[c].end = position;
        }
        // The record index itself is placed only when records are asked for.
        scatterNext_ = std::move(counts);
        indexSize_ = position;
        indexReady_ = false;
    } else {
        // Too many combinations for a table: sort (row key, column key, record) triples.
        cellOf_.clear();
        struct Entry
        {
            std::uint64_t row;
            std::uint64_t col;
            std::int32_t record;
        };
        LargeVector<Entry> entries;
        entries.reserve(static_cast<std::size_t>(n));
        for (int r = 0; r < n; ++r) {
            if (passes(r))
                entries.push_back({keyOf(rows_, r), keyOf(cols_, r), r});
        }
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            if (a.row != b.row)
                return a.row < b.row;
            if (a.col != b.col)
                return a.col < b.col;
            return a.record < b.record;
        });
        index_.resize(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            index_[i] = entries[i].record;
            if (i == 0 || entries[i].row != entries[i - 1].row || entries[i].col != entries[i - 1].col) {
                if (!leafCells_.empty())
                    leafCells_.back().end = static_cast<int>(i);
                leafCells_.push_back({0, 0, static_cast<int>(i), 0});
                rowKeyOfCell.push_back(entries[i].row);
                colKeyOfCell.push_back(entries[i].col);
            }
        }
        if (!leafCells_.empty())
            leafCells_.back().end = static_cast<int>(entries.size());
    }

    // Raw leaves of both axes: the distinct keys present, in key order.
    rows_.leafKeys.clear();
    for (std::size_t c = 0; c < leafCells_.size(); ++c) {
        if (rows_.leafKeys.empty() || rows_.leafKeys.back() != rowKeyOfCell[c])
            rows_.leafKeys.push_back(rowKeyOfCell[c]);
        leafCells_[c].rowLeaf = static_cast<int>(rows_.leafKeys.size()) - 1;
    }
    cols_.leafKeys.clear();
    if (cols_.product <= kAxisKeys) {
        // Column keys numbered through a table of all combinations.
        LargeVector<std::int32_t> leafOfKey(static_cast<std::size_t>(cols_.product), -1);
        for (std::uint64_t key : colKeyOfCell)
            leafOfKey[static_cast<std::size_t>(key)] = 0;
        for (std::size_t key = 0; key < leafOfKey.size(); ++key) {
            if (leafOfKey[key] == 0) {
                leafOfKey[key] = static_cast<std::int32_t>(cols_.leafKeys.size());
                cols_.leafKeys.push_back(key);
            }
        }
        for (std::size_t c = 0; c < leafCells_.size(); ++c)
            leafCells_[c].colLeaf = leafOfKey[static_cast<std::size_t>(colKeyOfCell[c])];
    } else {
        cols_.leafKeys.assign(colKeyOfCell.begin(), colKeyOfCell.end());
        std::sort(cols_.leafKeys.begin(), cols_.leafKeys.end());
        cols_.leafKeys.erase(std::unique(cols_.leafKeys.begin(), cols_.leafKeys.end()), cols_.leafKeys.end());
        for (std::size_t c = 0; c < leafCells_.size(); ++c) {
            const auto it = std::lower_bound(cols_.leafKeys.begin(), cols_.leafKeys.end(), colKeyOfCell[c]);
            leafCells_[c].colLeaf = static_cast<int>(it - cols_.leafKeys.begin());
        }
    }
    // An axis without records still has its root as the one (empty) leaf.
    for (Axis* axis : {&rows_, &cols_}) {
        if (axis->leafKeys.empty() && axis->fields.empty())
            axis->leafKeys.push_back(0);
    }
}

template <typename Place>
void PivotComputation::placeRecords(std::vector<LargeVector<std::int32_t>>& next, const Place& place) const
{
    const int parts = static_cast<int>(next.size());
    if (parts > 1 || threads_ == 1) {
        // Each part of the records has its own places in every cell.
        parallelFor(parts, records_, [&](int begin, int end, int part) {
            auto& own = next[static_cast<std::size_t>(part)];
            for (int r = begin; r < end; ++r) {
                const std::uint32_t c = cellOf_[static_cast<std::size_t>(r)];
                if (c != kOutside)
                    place(r, own[c]++);
            }
        });
        return;
    }
    // One part over many cells: the records go first, in record order, into one bucket
    // per thread's range of cells; then every thread places the records of its bucket.
    auto& own = next.front();
    const int threads = threads_;
    const auto cells = static_cast<std::uint64_t>(std::max<std::size_t>(1, leafCells_.size()));
    auto bucketOf = [&](std::uint32_t c) {
        return static_cast<int>(c * static_cast<std::uint64_t>(threads) / cells);
    };
    std::vector<std::vector<std::int64_t>> offsets(
        static_cast<std::size_t>(threads), std::vector<std::int64_t>(static_cast<std::size_t>(threads), 0));
    parallelFor(threads, records_, [&](int begin, int end, int part) {
        auto& counts = offsets[static_cast<std::size_t>(part)];
        for (int r = begin; r < end; ++r) {
            const std::uint32_t c = cellOf_[static_cast<std::size_t>(r)];
            if (c != kOutside)
                ++counts[static_cast<std::size_t>(bucketOf(c))];
        }
    });
    std::vector<std::int64_t> bucketStart(static_cast<std::size_t>(threads) + 1, 0);
    std::int64_t position = 0;
    for (int bucket = 0; bucket < threads; ++bucket) {
        bucketStart[static_cast<std::size_t>(bucket)] = position;
        for (int part = 0; part < threads; ++part) {
            std::int64_t& slot = offsets[static_cast<std::size_t>(part)][static_cast<std::size_t>(bucket)];
            const std::int64_t count = slot;
            slot = position;
            position += count;
        }
    }
    bucketStart[static_cast<std::size_t>(threads)] = position;
    LargeVector<std::int32_t> bucketed(static_cast<std::size_t>(position));
    parallelFor(threads, records_, [&](int begin, int end, int part) {
        auto& at = offsets[static_cast<std::size_t>(part)];
        for (int r = begin; r < end; ++r) {
            const std::uint32_t c = cellOf_[static_cast<std::size_t>(r)];
            if (c != kOutside)
                bucketed[static_cast<std::size_t>(at[static_cast<std::size_t>(bucketOf(c))]++)] = r;
        }
    });
    parallelFor(threads, threads, [&](int first, int last, int) {
        for (int bucket = first; bucket < last; ++bucket) {
            for (std::int64_t i = bucketStart[static_cast<std::size_t>(bucket)];
                 i < bucketStart[static_cast<std::size_t>(bucket) + 1]; ++i) {
                const std::int32_t r = bucketed[static_cast<std::size_t>(i)];
                place(r, own[cellOf_[static_cast<std::size_t>(r)]]++);
            }
        }
    });
}

void PivotComputation::ensureIndex() const
{
    // The second half of the counting sort: every record to its place, stable within
    // each cell because the parts are in record order.
    if (indexReady_)
        return;
    index_.resize(static_cast<std::size_t>(indexSize_));
    scatterStart_ = scatterNext_;
    placeRecords(scatterNext_,
                 [&](int r, std::int32_t place) { index_[static_cast<std::size_t>(place)] = r; });
    scatterNext_.clear();
    indexReady_ = true;
}

namespace {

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

} // namespace

void PivotComputation::accumulate(const DataPlan& plan, const std::int32_t* records, int count,
                                  Acc& acc) const
{
    const PivotField& f = *plan.field;
    const ColumnReader& reader = f.reader_;
    using M = DataPlan::Mode;
    if (plan.mode == M::CountOnly) {
        if (!f.isBound())
            return;
        for (int i = 0; i < count; ++i)
            acc.count += reader.isNull(records[i]) ? 0 : 1;
        return;
    }
    const bool nulls = reader.hasNulls();
    if (plan.integral) {
        std::int64_t sum = acc.sum.i;
        std::int64_t lo = acc.count ? acc.min.i : std::numeric_limits<std::int64_t>::max();
        std::int64_t hi = acc.count ? acc.max.i : std::numeric_limits<std::int64_t>::min();
        std::int64_t seen = 0;
        for (int i = 0; i < count; ++i) {
            const int r = records[i];
            if (nulls && reader.isNull(r))
                continue;
            const std::int64_t v = integralValue(plan, reader, r);
            if (__builtin_add_overflow(sum, v, &sum))
                throw std::overflow_error("Переполнение суммы");
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            ++seen;
        }
        if (seen) {
            acc.sum.i = sum;
            acc.min.i = lo;
            acc.max.i = hi;
            acc.count += seen;
        }
    } else {
        double sum = acc.sum.d;
        double lo = acc.count ? acc.min.d : std::numeric_limits<double>::infinity();
        double hi = acc.count ? acc.max.d : -std::numeric_limits<double>::infinity();
        std::int64_t seen = 0;
        for (int i = 0; i < count; ++i) {
            const int r = records[i];
            if (nulls && reader.isNull(r))
                continue;
            const double v = realValue(plan.mode, reader, r);
            sum += v;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            ++seen;
        }
        if (seen) {
            acc.sum.d = sum;
            acc.min.d = lo;
            acc.max.d = hi;
            acc.count += seen;
        }
    }
}

void PivotComputation::merge(const DataPlan& plan, Acc& into, const Acc& from)
{
    if (from.count == 0)
        return;
    if (into.count == 0) {
        into = from;
        return;
    }
    if (plan.integral) {
        if (__builtin_add_overflow(into.sum.i, from.sum.i, &into.sum.i))
            throw std::overflow_error("Переполнение суммы");
        into.min.i = std::min(into.min.i, from.min.i);
        into.max.i = std::max(into.max.i, from.max.i);
    } else {
        into.sum.d += from.sum.d;
        into.min.d = std::min(into.min.d, from.min.d);
        into.max.d = std::max(into.max.d, from.max.d);
    }
    into.count += from.count;
}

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

namespace {

using Acc = PivotComputation::Acc;

bool nullIn(const ColumnStorage& storage, int r)
{
    const std::size_t word = static_cast<std::size_t>(r) >> 6;
    return word < storage.nullWordCount && ((storage.nullWords[word] >> (r & 63)) & 1u);
}

// Integer-like values of T-sized storage, times `scale`, into the accumulators of their
// records' cells. Minima and maxima start at the extremes (see emptyAcc).
template <typename T, bool Nulls>
bool addIntegers(const ColumnStorage& storage, std::int64_t scale, int begin, int end,
                 const std::uint32_t* cellOf, Acc* acc)
{
    bool overflow = false;
    const std::uint8_t* values = storage.integers;
    const auto base = static_cast<std::uint64_t>(storage.integerBase);
    for (int r = begin; r < end; ++r) {
        const std::uint32_t c = cellOf[r];
        if (c == kOutside || (Nulls && nullIn(storage, r)))
            continue;
        T raw;
        std::memcpy(&raw, values + static_cast<std::size_t>(r) * sizeof(T), sizeof(T));
        const std::int64_t v =
            static_cast<std::int64_t>(base + static_cast<std::uint64_t>(static_cast<std::int64_t>(raw))) *
            scale;
        Acc& a = acc[c];
        overflow |= __builtin_add_overflow(a.sum.i, v, &a.sum.i);
        a.min.i = std::min(a.min.i, v);
        a.max.i = std::max(a.max.i, v);
        ++a.count;
    }
    return overflow;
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

// Reals that are decimals, as integers of `factor` units per unit, into the accumulators
// of their records' cells (see decimalUnits).
template <bool Nulls>
bool addDecimals(const ColumnStorage& storage, double factor, int begin, int end, const std::uint32_t* cellOf,
                 Acc* acc)
{
    bool overflow = false;
    const double* values = storage.reals;
    for (int r = begin; r < end; ++r) {
        const std::uint32_t c = cellOf[r];
        if (c == kOutside || (Nulls && nullIn(storage, r)))
            continue;
        const std::int64_t v = decimalUnits(values[r], factor);
        Acc& a = acc[c];
        overflow |= __builtin_add_overflow(a.sum.i, v, &a.sum.i);
        a.min.i = std::min(a.min.i, v);
        a.max.i = std::max(a.max.i, v);
        ++a.count;
    }
    return overflow;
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

void PivotComputation::buildTree(Axis& axis)
{
    axis.nodes.clear();
    axis.nodes.emplace_back();
    PivotGroupItem& root = axis.nodes.front();
    root.area_ = axis.rows ? PivotArea::Row : PivotArea::Column;
    const PivotOptions& options = engine_.options();
    const QString& gt = axis.rows ? options.rowGrandTotalText : options.columnGrandTotalText;
    root.text_ = gt.isEmpty() ? pivotTexts().grandTotal : gt;
    axis.rawBegin.assign(1, 0);
    axis.rawEnd.assign(1, static_cast<int>(axis.leafKeys.size()));
    const std::size_t depth = axis.fields.size();
    axis.lowNode.assign(axis.leafKeys.size(), 0);
    std::vector<int> path(depth + 1, 0);
    std::vector<int> previous(depth, -1);
    for (std::size_t l = 0; l < axis.leafKeys.size(); ++l) {
        const std::uint64_t key = axis.leafKeys[l];
        std::size_t level = 0;
        bool differs = false;
        for (std::size_t i = 0; i < depth; ++i) {
            const int ordinal =
                static_cast<int>((key / axis.strides[i]) % std::max(1, axis.indexes[i]->size()));
            if (!differs && ordinal == previous[i]) {
                level = i + 1;
                continue;
            }
            differs = true;
            previous[i] = ordinal;
            const int id = static_cast<int>(axis.nodes.size());
            PivotGroupItem& parent = axis.nodes[static_cast<std::size_t>(path[i])];
            axis.nodes.emplace_back();
            PivotGroupItem& g = axis.nodes.back();
            g.id_ = id;
            g.field_ = axis.fields[i];
            g.parent_ = &parent;
            g.level_ = static_cast<int>(i) + 1;
            g.area_ = root.area_;
            g.ordinal_ = ordinal;
            g.value_ = axis.indexes[i]->value(ordinal);
            g.text_ = axis.fields[i]->groupValueDisplayText(g.value_);
            parent.children_.push_back(&g);
            axis.rawBegin.push_back(static_cast<int>(l));
            axis.rawEnd.push_back(static_cast<int>(l));
            path[i + 1] = id;
        }
        (void)level;
        for (std::size_t i = 1; i <= depth; ++i)
            axis.rawEnd[static_cast<std::size_t>(path[i])] = static_cast<int>(l) + 1;
        axis.lowNode[l] = path[depth];
    }
    for (PivotGroupItem& g : axis.nodes) {
        if (!g.isRoot())
            g.expanded_ = engine_.isExpanded(*g.field(), PivotEngine::groupPathKey(g));
    }
}

std::vector<PivotComputation::Acc> PivotComputation::marginals(const Axis& axis,
                                                               const std::vector<int>& plans) const
{
    // Each group's summaries against the other axis's grand total, rolled up from leaf
    // cells: per raw leaf first, then up the tree.
    const std::size_t p = plans.size();
    std::vector<Acc> leaf(axis.leafKeys.size() * p);
    for (std::size_t c = 0; c < leafCells_.size(); ++c) {
        const int l = axis.rows ? leafCells_[c].rowLeaf : leafCells_[c].colLeaf;
        for (std::size_t k = 0; k < p; ++k) {
            const DataPlan& plan = plans_[static_cast<std::size_t>(plans[k])];
            if (plan.accSlot >= 0)
                merge(plan, leaf[static_cast<std::size_t>(l) * p + k],
                      leafAcc_[c * accPlans_.size() + static_cast<std::size_t>(plan.accSlot)]);
        }
    }
    std::vector<Acc> nodes(axis.nodes.size() * p);
    for (std::size_t l = 0; l < axis.leafKeys.size(); ++l) {
        for (const PivotGroupItem* g = &axis.nodes[static_cast<std::size_t>(axis.lowNode[l])]; g;
             g = g->parent()) {
            for (std::size_t k = 0; k < p; ++k)
                merge(plans_[static_cast<std::size_t>(plans[k])],
                      nodes[static_cast<std::size_t>(g->id_) * p + k], leaf[l * p + k]);
        }
    }
    return nodes;
}

PivotValue PivotComputation::marginalCustom(const Axis& axis, int node, const DataPlan& plan) const
{
    // The group's records in key order, for sorting by a custom summary.
    ensureIndex();
    std::vector<std::int32_t> records;
    const int a = axis.rawBegin[static_cast<std::size_t>(node)];
    const int b = axis.rawEnd[static_cast<std::size_t>(node)];
    if (axis.rows) {
        for (const LeafCell& cell : leafCells_) {
            if (cell.rowLeaf >= a && cell.rowLeaf < b)
                records.insert(records.end(), index_.begin() + cell.begin, index_.begin() + cell.end);
        }
    } else {
        std::vector<const LeafCell*> cells;
        for (const LeafCell& cell : leafCells_) {
            if (cell.colLeaf >= a && cell.colLeaf < b)
                cells.push_back(&cell);
        }
        std::stable_sort(cells.begin(), cells.end(),
                         [](const LeafCell* x, const LeafCell* y) { return x->colLeaf < y->colLeaf; });
        for (const LeafCell* cell : cells)
            records.insert(records.end(), index_.begin() + cell->begin, index_.begin() + cell->end);
    }
    // The group against the other axis's grand total.
    const PivotGroupItem* group = &axis.nodes[static_cast<std::size_t>(node)];
    const PivotGroupItem* other = axis.rows ? &cols_.nodes.front() : &rows_.nodes.front();
    PivotCustomSummary summary(*plan.field, PivotRecordList(records.data(), static_cast<int>(records.size())),
                               axis.rows ? group : other, axis.rows ? other : group);
    plan.field->onCustomSummary_(*plan.field, summary);
    return summary.value();
}

void PivotComputation::sortAndLimit(Axis& axis)
{
    // Summaries of the groups whose field sorts by a data field.
    std::vector<int> sortPlans;
    for (PivotField* f : axis.fields) {
        PivotField* by = f->SortBySummaryInfo().Field;
        if (!by)
            continue;
        for (std::size_t k = 0; k < plans_.size(); ++k) {
            if (plans_[k].field == by &&
                std::find(sortPlans.begin(), sortPlans.end(), int(k)) == sortPlans.end())
                sortPlans.push_back(static_cast<int>(k));
        }
    }
    const std::vector<Acc> margins = sortPlans.empty() ? std::vector<Acc>() : marginals(axis, sortPlans);
    auto sortValue = [&](const PivotGroupItem& g, PivotField* by) {
        for (std::size_t k = 0; k < sortPlans.size(); ++k) {
            const DataPlan& plan = plans_[static_cast<std::size_t>(sortPlans[k])];
            if (plan.field != by)
                continue;
            if (by->summaryType() == SummaryType::Custom) {
                if (!by->hasCustomSummaryHandler())
                    return PivotValue();
                return marginalCustom(axis, g.id_, plan);
            }
            return summaryOf(plan, &margins[static_cast<std::size_t>(g.id_) * sortPlans.size() + k], nullptr,
                             by->summaryType());
        }
        return PivotValue();
    };

    axis.othersMembers.clear();
    std::vector<PivotGroupItem*> work{&axis.nodes.front()};
    while (!work.empty()) {
        PivotGroupItem* g = work.back();
        work.pop_back();
        if (g->children_.empty())
            continue;
        PivotField* f = axis.fields[static_cast<std::size_t>(g->level_)];
        const bool descending = f->sortOrder() == SortOrder::Descending;
        auto& kids = g->children_;
        if (PivotField* by = f->SortBySummaryInfo().Field) {
            std::vector<std::pair<PivotValue, const PivotGroupItem*>> keyed;
            for (const PivotGroupItem* c : kids)
                keyed.emplace_back(sortValue(*c, by), c);
            // A field with no-value markers ranks its markers and empty summaries last.
            const bool setApart = !by->noValueMarkers().empty();
            const auto noValue = [&](const PivotValue& v) {
                return setApart && (v.isNull() || by->isNoValueMarker(v));
            };
            std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& x, const auto& y) {
                const bool xLast = noValue(x.first);
                const bool yLast = noValue(y.first);
                if (xLast != yLast)
                    return yLast;
                const int order = xLast ? 0 : PivotValue::compare(x.first, y.first);
                if (order != 0)
                    return descending ? order > 0 : order < 0;
                return descending ? x.second->ordinal_ > y.second->ordinal_
                                  : x.second->ordinal_ < y.second->ordinal_;
            });
            for (std::size_t i = 0; i < kids.size(); ++i)
                kids[i] = keyed[i].second;
        } else if (descending) {
            std::reverse(kids.begin(), kids.end());
        }
        const int top = f->TopValueCount();
        if (top > 0 && static_cast<int>(kids.size()) > top) {
            std::vector<const PivotGroupItem*> rest(kids.begin() + top, kids.end());
            kids.resize(static_cast<std::size_t>(top));
            int others = -1;
            if (f->TopValueShowOthers()) {
                others = static_cast<int>(axis.nodes.size());
                axis.nodes.emplace_back();
                PivotGroupItem& o = axis.nodes.back();
                o.id_ = others;
                o.field_ = f;
                o.parent_ = g;
                o.level_ = g->level_ + 1;
                o.area_ = g->area_;
                o.others_ = true;
                o.expanded_ = false;
                o.text_ = pivotTexts().others;
                kids.push_back(&o);
                axis.rawBegin.push_back(0);
                axis.rawEnd.push_back(0);
            }
            // The groups left out send their leaves to the others group, or nowhere.
            for (const PivotGroupItem* c : rest) {
                for (int l = axis.rawBegin[static_cast<std::size_t>(c->id_)];
                     l < axis.rawEnd[static_cast<std::size_t>(c->id_)]; ++l)
                    axis.lowNode[static_cast<std::size_t>(l)] = others;
            }
            if (others >= 0)
                axis.othersMembers[others] = std::move(rest);
        }
        for (const PivotGroupItem* c : kids) {
            if (!c->others_)
                work.push_back(const_cast<PivotGroupItem*>(c));
        }
    }
}

void PivotComputation::orderLeaves(Axis& axis)
{
    axis.displayLeaves.clear();
    axis.leafPos.assign(axis.leafKeys.size(), -1);
    axis.levelOrder.assign(axis.fields.size() + 1, {});
    axis.levelPos.assign(axis.nodes.size(), -1);
    auto pushRange = [&](int begin, int end, int owner) {
        for (int l = begin; l < end; ++l) {
            if (axis.lowNode[static_cast<std::size_t>(l)] == owner) {
                axis.leafPos[static_cast<std::size_t>(l)] = static_cast<int>(axis.displayLeaves.size());
                axis.displayLeaves.push_back(l);
            }
        }
    };
    auto visit = [&](auto&& self, PivotGroupItem& g) -> void {
        auto& level = axis.levelOrder[static_cast<std::size_t>(g.level_)];
        axis.levelPos[static_cast<std::size_t>(g.id_)] = static_cast<int>(level.size());
        level.push_back(g.id_);
        g.leafBegin_ = static_cast<int>(axis.displayLeaves.size());
        if (g.others_) {
            for (const PivotGroupItem* member : axis.othersMembers[g.id_])
                pushRange(axis.rawBegin[static_cast<std::size_t>(member->id_)],
                          axis.rawEnd[static_cast<std::size_t>(member->id_)], g.id_);
        } else if (g.children_.empty()) {
            pushRange(axis.rawBegin[static_cast<std::size_t>(g.id_)],
                      axis.rawEnd[static_cast<std::size_t>(g.id_)], g.id_);
        } else {
            for (const PivotGroupItem* c : g.children_)
                self(self, const_cast<PivotGroupItem&>(*c));
        }
        g.leafEnd_ = static_cast<int>(axis.displayLeaves.size());
    };
    visit(visit, axis.nodes.front());
}

int PivotComputation::cellIndex(int rowNode, int colNode) const
{
    if (denseCells_)
        return cellMatrix_[static_cast<std::size_t>(rowNode) * cols_.nodes.size() +
                           static_cast<std::size_t>(colNode)];
    // A row group's cells lie together, by column group.
    const auto first = cellNodes_.begin() + rowSlotBegin_[static_cast<std::size_t>(rowNode)];
    const auto last = cellNodes_.begin() + rowSlotEnd_[static_cast<std::size_t>(rowNode)];
    const auto it = std::lower_bound(
        first, last, colNode, [](const std::pair<int, int>& cell, int col) { return cell.second < col; });
    return it != last && it->second == colNode ? static_cast<int>(it - cellNodes_.begin()) : -1;
}

void PivotComputation::rollUp()
{
    // Every cell of the trees is a pair of a row group and a column group that share
    // records. Row groups are summed bottom-up, children before parents: a row group
    // adds the leaf cells of its own raw leaves along their column groups up to the
    // root, and then its children's cells, into one accumulator per column group.
    // Totals come from leaf cells, never from the records again, in a fixed order.
    const std::size_t nr = rows_.nodes.size();
    const std::size_t nc = cols_.nodes.size();
    const std::size_t p = accPlans_.size();
    cellNodes_.clear();
    cellAcc_.clear();
    cellRecords_.clear();
    rowSlotBegin_.assign(nr, 0);
    rowSlotEnd_.assign(nr, 0);

    // The raw leaves each row group holds directly (by their lowest group).
    std::vector<int> leafStart(nr + 1, 0);
    for (int node : rows_.lowNode) {
        if (node >= 0)
            ++leafStart[static_cast<std::size_t>(node) + 1];
    }
    std::partial_sum(leafStart.begin(), leafStart.end(), leafStart.begin());
    std::vector<int> leavesOfNode(static_cast<std::size_t>(leafStart.back()));
    {
        std::vector<int> fill(leafStart.begin(), leafStart.end() - 1);
        for (std::size_t l = 0; l < rows_.lowNode.size(); ++l) {
            const int node = rows_.lowNode[l];
            if (node >= 0)
                leavesOfNode[static_cast<std::size_t>(fill[static_cast<std::size_t>(node)]++)] =
                    static_cast<int>(l);
        }
    }
    // Leaf cells of each raw row leaf: they lie together, by row leaf.
    std::vector<int> cellStart(rows_.leafKeys.size() + 1, 0);
    for (const LeafCell& cell : leafCells_)
        ++cellStart[static_cast<std::size_t>(cell.rowLeaf) + 1];
    std::partial_sum(cellStart.begin(), cellStart.end(), cellStart.begin());

    // The leaf cells a row group holds directly, by callback (cell, its lowest column group).
    auto ownCells = [&](std::size_t a, const auto& visit) {
        for (int k = leafStart[a]; k < leafStart[a + 1]; ++k) {
            const int rl = leavesOfNode[static_cast<std::size_t>(k)];
            for (int c = cellStart[static_cast<std::size_t>(rl)];
                 c < cellStart[static_cast<std::size_t>(rl) + 1]; ++c) {
                const int cl =
                    cols_.lowNode[static_cast<std::size_t>(leafCells_[static_cast<std::size_t>(c)].colLeaf)];
                if (cl >= 0)
                    visit(static_cast<std::size_t>(c), cl);
            }
        }
    };
    // Row groups level by level from the deepest, so that children are done before
    // their parents; the groups of one level are independent and share out among the
    // threads, each group's cells summed by one thread in a fixed order.
    int depth = 0;
    for (const PivotGroupItem& g : rows_.nodes)
        depth = std::max(depth, g.level_);
    std::vector<std::vector<int>> levels(static_cast<std::size_t>(depth) + 1);
    for (const PivotGroupItem& g : rows_.nodes)
        levels[static_cast<std::size_t>(g.level_)].push_back(g.id_);
    // A row group's column groups in order: those along its own leaf cells up to the
    // root and its children's.
    auto columnsOf = [&](std::size_t a, std::vector<std::uint8_t>& mark, std::vector<int>& out) {
        out.clear();
        auto touch = [&](int b) {
            if (!mark[static_cast<std::size_t>(b)]) {
                mark[static_cast<std::size_t>(b)] = 1;
                out.push_back(b);
            }
        };
        ownCells(a, [&](std::size_t, int cl) {
            for (const PivotGroupItem* b = &cols_.nodes[static_cast<std::size_t>(cl)]; b; b = b->parent())
                touch(b->id_);
        });
        for (const PivotGroupItem* child : rows_.nodes[a].children_) {
            const std::size_t k = static_cast<std::size_t>(child->id_);
            for (int slot = rowSlotBegin_[k]; slot < rowSlotEnd_[k]; ++slot)
                touch(cellNodes_[static_cast<std::size_t>(slot)].second);
        }
        for (int b : out)
            mark[static_cast<std::size_t>(b)] = 0;
        std::sort(out.begin(), out.end());
    };
    // Per thread: marks and lists over the column groups.
    struct Scratch
    {
        std::vector<std::uint8_t> mark;
        std::vector<int> columns;
        std::vector<int> slotOfColumn;
    };
    std::vector<Scratch> scratch(static_cast<std::size_t>(threads_));
    for (Scratch& one : scratch) {
        one.mark.assign(nc, 0);
        one.slotOfColumn.assign(nc, -1);
    }
    // First the cells themselves, then every cell's sums into storage of the exact size
    // (growing it would fault fresh pages in again).
    std::vector<int> counts(nr, 0);
    for (std::size_t level = levels.size(); level-- > 0;) {
        const std::vector<int>& nodes = levels[level];
        const int n = static_cast<int>(nodes.size());
        parallelFor(threads_, n, [&](int first, int last, int part) {
            Scratch& own = scratch[static_cast<std::size_t>(part)];
            for (int i = first; i < last; ++i) {
                const auto a = static_cast<std::size_t>(nodes[static_cast<std::size_t>(i)]);
                columnsOf(a, own.mark, own.columns);
                counts[a] = static_cast<int>(own.columns.size());
            }
        });
        for (int a : nodes) {
            rowSlotBegin_[static_cast<std::size_t>(a)] = static_cast<int>(cellNodes_.size());
            rowSlotEnd_[static_cast<std::size_t>(a)] =
                rowSlotBegin_[static_cast<std::size_t>(a)] + counts[static_cast<std::size_t>(a)];
            cellNodes_.resize(static_cast<std::size_t>(rowSlotEnd_[static_cast<std::size_t>(a)]));
        }
        parallelFor(threads_, n, [&](int first, int last, int part) {
            Scratch& own = scratch[static_cast<std::size_t>(part)];
            for (int i = first; i < last; ++i) {
                const auto a = static_cast<std::size_t>(nodes[static_cast<std::size_t>(i)]);
                columnsOf(a, own.mark, own.columns);
                int slot = rowSlotBegin_[a];
                for (int b : own.columns)
                    cellNodes_[static_cast<std::size_t>(slot++)] = {static_cast<int>(a), b};
            }
        });
    }
    const std::size_t slotCount = cellNodes_.size();
    fillOnThreads(cellAcc_, slotCount * p, Acc{}, threads_);
    fillOnThreads(cellRecords_, slotCount, std::int64_t(0), threads_);
    for (std::size_t level = levels.size(); level-- > 0;) {
        const std::vector<int>& nodes = levels[level];
        parallelFor(threads_, static_cast<int>(nodes.size()), [&](int first, int last, int part) {
            std::vector<int>& slotOfColumn = scratch[static_cast<std::size_t>(part)].slotOfColumn;
            for (int i = first; i < last; ++i) {
                const auto a = static_cast<std::size_t>(nodes[static_cast<std::size_t>(i)]);
                for (int slot = rowSlotBegin_[a]; slot < rowSlotEnd_[a]; ++slot)
                    slotOfColumn[static_cast<std::size_t>(
                        cellNodes_[static_cast<std::size_t>(slot)].second)] = slot;
                ownCells(a, [&](std::size_t c, int cl) {
                    const Acc* from = leafAcc_.data() + c * p;
                    const std::int64_t records = leafCells_[c].end - leafCells_[c].begin;
                    for (const PivotGroupItem* b = &cols_.nodes[static_cast<std::size_t>(cl)]; b;
                         b = b->parent()) {
                        const auto slot =
                            static_cast<std::size_t>(slotOfColumn[static_cast<std::size_t>(b->id_)]);
                        Acc* into = cellAcc_.data() + slot * p;
                        for (std::size_t d = 0; d < p; ++d)
                            merge(accPlan(d), into[d], from[d]);
                        cellRecords_[slot] += records;
                    }
                });
                for (const PivotGroupItem* child : rows_.nodes[a].children_) {
                    const std::size_t k = static_cast<std::size_t>(child->id_);
                    for (int from = rowSlotBegin_[k]; from < rowSlotEnd_[k]; ++from) {
                        const auto slot = static_cast<std::size_t>(slotOfColumn[static_cast<std::size_t>(
                            cellNodes_[static_cast<std::size_t>(from)].second)]);
                        Acc* into = cellAcc_.data() + slot * p;
                        const Acc* source = cellAcc_.data() + static_cast<std::size_t>(from) * p;
                        for (std::size_t d = 0; d < p; ++d)
                            merge(accPlan(d), into[d], source[d]);
                        cellRecords_[slot] += cellRecords_[static_cast<std::size_t>(from)];
                    }
                }
            }
        });
    }
    denseCells_ = nr * nc <= kDenseCells;
    cellMatrix_.clear();
    if (denseCells_) {
        cellMatrix_.assign(nr * nc, -1);
        for (std::size_t slot = 0; slot < cellNodes_.size(); ++slot) {
            const auto [a, b] = cellNodes_[slot];
            cellMatrix_[static_cast<std::size_t>(a) * nc + static_cast<std::size_t>(b)] =
                static_cast<std::int32_t>(slot);
        }
    }

    // Per row leaf, its cells by column display position, for record lists.
    const std::size_t rowLeaves = rows_.leafKeys.size();
    rowCellStart_.assign(rowLeaves + 1, 0);
    rowCells_.clear();
    rowCellColPos_.clear();
    std::size_t c = 0;
    for (std::size_t l = 0; l < rowLeaves; ++l) {
        rowCellStart_[l] = static_cast<int>(rowCells_.size());
        const std::size_t first = rowCells_.size();
        for (; c < leafCells_.size() && leafCells_[c].rowLeaf == static_cast<int>(l); ++c) {
            if (cols_.leafPos[static_cast<std::size_t>(leafCells_[c].colLeaf)] >= 0)
                rowCells_.push_back(static_cast<int>(c));
        }
        std::sort(rowCells_.begin() + static_cast<std::ptrdiff_t>(first), rowCells_.end(), [&](int x, int y) {
            return cols_.leafPos[static_cast<std::size_t>(leafCells_[static_cast<std::size_t>(x)].colLeaf)] <
                   cols_.leafPos[static_cast<std::size_t>(leafCells_[static_cast<std::size_t>(y)].colLeaf)];
        });
    }
    rowCellStart_[rowLeaves] = static_cast<int>(rowCells_.size());
    rowCellColPos_.resize(rowCells_.size());
    for (std::size_t k = 0; k < rowCells_.size(); ++k)
        rowCellColPos_[k] = cols_.leafPos[static_cast<std::size_t>(
            leafCells_[static_cast<std::size_t>(rowCells_[k])].colLeaf)];
}

void PivotComputation::cellRanges(const PivotGroupItem& row, const PivotGroupItem& column,
                                  std::vector<std::pair<int, int>>& ranges) const
{
    // Row groups outermost in display order, then column groups in display order, each
    // leaf cell in dataset order. Cells lie in the index by row leaf, then column leaf,
    // so most totals are one range of it.
    ranges.clear();
    for (int pos = row.leafBegin_; pos < row.leafEnd_; ++pos) {
        const int rl = rows_.displayLeaves[static_cast<std::size_t>(pos)];
        const auto first = rowCellColPos_.begin() + rowCellStart_[static_cast<std::size_t>(rl)];
        const auto last = rowCellColPos_.begin() + rowCellStart_[static_cast<std::size_t>(rl) + 1];
        const auto from = std::lower_bound(first, last, column.leafBegin_);
        const auto to = std::lower_bound(from, last, column.leafEnd_);
        for (auto it = from; it != to; ++it) {
            const LeafCell& cell = leafCells_[static_cast<std::size_t>(
                rowCells_[static_cast<std::size_t>(it - rowCellColPos_.begin())])];
            if (cell.end == cell.begin)
                continue;
            if (!ranges.empty() && ranges.back().second == cell.begin)
                ranges.back().second = cell.end;
            else
                ranges.emplace_back(cell.begin, cell.end);
        }
    }
}

PivotRecordList PivotComputation::joinRanges(const std::vector<std::pair<int, int>>& ranges,
                                             std::vector<std::int32_t>& out) const
{
    if (ranges.empty())
        return {};
    if (ranges.size() == 1)
        return PivotRecordList(index_.data() + ranges.front().first,
                               ranges.front().second - ranges.front().first);
    out.clear();
    for (const auto& [b, e] : ranges)
        out.insert(out.end(), index_.begin() + b, index_.begin() + e);
    return PivotRecordList(out.data(), static_cast<int>(out.size()));
}

namespace {

// Calls visit(read) with read(record) == field.moneyAt(record): for money columns in
// memory without empty values a direct read of the stored width, else moneyAt itself.
template <typename T> auto storedMoney(const ColumnStorage& storage)
{
    return [values = storage.integers, base = static_cast<std::uint64_t>(storage.integerBase)](int r) {
        T raw;
        std::memcpy(&raw, values + static_cast<std::size_t>(r) * sizeof(T), sizeof(T));
        return format::Money::fromRaw(
            static_cast<std::int64_t>(base + static_cast<std::uint64_t>(static_cast<std::int64_t>(raw))));
    };
}

template <typename Visit> void withMoneyReader(const PivotField& field, const Visit& visit)
{
    const ColumnStorage& storage = field.reader().storage();
    if (field.reader().kind() == ColumnKind::Money && storage.integers && storage.nullWordCount == 0) {
        switch (storage.integerWidth) {
        case 1:
            return visit(storedMoney<std::int8_t>(storage));
        case 2:
            return visit(storedMoney<std::int16_t>(storage));
        case 4:
            return visit(storedMoney<std::int32_t>(storage));
        default:
            return visit(storedMoney<std::int64_t>(storage));
        }
    }
    visit([&field](int r) { return field.moneyAt(r); });
}

} // namespace

const format::Money* PivotComputation::gatheredMoneys(const PivotField& field, bool parallel) const
{
    // Handlers on worker threads come here under the lock, and a worker that holds it
    // must not wait for the pool: only the calling thread, before handlers run
    // concurrently, gathers with all threads.
    std::unique_lock lock(gatherMutex_, std::defer_lock);
    if (!parallel)
        lock.lock();
    for (const auto& [f, values] : gathered_) {
        if (f == &field)
            return values.data();
    }
    LargeVector<format::Money> values;
    if (!gatherPool_.empty()) {
        values = std::move(gatherPool_.back());
        gatherPool_.pop_back();
    }
    values.resize(index_.size());
    const int threads = parallel ? threads_ : 1;
    // One part of many cells would have every thread read the whole column: then each
    // reads its share of places through the index instead.
    const bool byPart = !scatterStart_.empty() && (scatterStart_.size() > 1 || threads == 1);
    if (byPart) {
        // Reading the column in record order and writing each value to its place is
        // cheaper than reading it in index order: stores do not wait for memory. Each
        // part of the placement writes places of its own.
        std::vector<LargeVector<std::int32_t>> next = scatterStart_;
        withMoneyReader(field, [&](const auto& moneyAt) {
            if (parallel) {
                placeRecords(next, [&](int r, std::int32_t place) {
                    values[static_cast<std::size_t>(place)] = moneyAt(r);
                });
                return;
            }
            // Under the lock on a worker: this thread alone.
            const int parts = static_cast<int>(next.size());
            for (int part = 0; part < parts; ++part) {
                auto& own = next[static_cast<std::size_t>(part)];
                const auto [begin, end] = partRange(parts, records_, part);
                for (int r = begin; r < end; ++r) {
                    const std::uint32_t c = cellOf_[static_cast<std::size_t>(r)];
                    if (c != kOutside)
                        values[static_cast<std::size_t>(own[c]++)] = moneyAt(r);
                }
            }
        });
    } else {
        const std::int32_t* records = index_.data();
        const int n = static_cast<int>(index_.size());
        withMoneyReader(field, [&](const auto& moneyAt) {
            parallelFor(threads, n, [&](int begin, int end, int) {
                for (int i = begin; i < end; ++i) {
                    if (i + 16 < end)
                        field.prefetch(records[i + 16]);
                    values[static_cast<std::size_t>(i)] = moneyAt(records[i]);
                }
            });
        });
    }
    gathered_.emplace_back(&field, std::move(values));
    return gathered_.back().second.data();
}

namespace {

// One thread's view of the current cell for custom summaries: its ranges of the index
// and of the gathered columns, read in place; a list or values of several ranges are
// copied together on demand, into buffers reused from cell to cell.
class CellGather : public PivotCellValues
{
public:
    using Source = std::function<const format::Money*(const PivotField&)>;
    using Join =
        std::function<PivotRecordList(const std::vector<std::pair<int, int>>&, std::vector<std::int32_t>&)>;
    CellGather(Source source, Join join, const std::int32_t* index,
               std::deque<LargeVector<format::Money>>& scratch)
        : source_(std::move(source)), join_(std::move(join)), index_(index), scratch_(scratch)
    {}

    void setCell(const std::vector<std::pair<int, int>>* ranges)
    {
        ranges_ = ranges;
        used_ = 0;
        count_ = 0;
        for (const auto& [b, e] : *ranges)
            count_ += e - b;
    }

    PivotRecordList records() override { return join_(*ranges_, buffer_); }
    int recordCount() override { return count_; }

    const format::Money* moneys(const PivotField& field) override
    {
        const format::Money* all = gathered(field);
        if (ranges_->empty())
            return all;
        if (ranges_->size() == 1)
            return all + ranges_->front().first;
        if (used_ == scratch_.size())
            scratch_.emplace_back();
        LargeVector<format::Money>& out = scratch_[used_++];
        out.clear();
        for (const auto& [b, e] : *ranges_)
            out.insert(out.end(), all + b, all + e);
        return out.data();
    }

    int partCount() override { return static_cast<int>(ranges_->size()); }
    PivotRecordList part(int i) override
    {
        const auto& [b, e] = (*ranges_)[static_cast<std::size_t>(i)];
        return PivotRecordList(index_ + b, e - b);
    }
    const format::Money* moneys(const PivotField& field, int part) override
    {
        return gathered(field) + (*ranges_)[static_cast<std::size_t>(part)].first;
    }

private:
    // The whole gathered column, looked up once per field.
    const format::Money* gathered(const PivotField& field)
    {
        for (const auto& [f, values] : known_) {
            if (f == &field)
                return values;
        }
        known_.emplace_back(&field, source_(field));
        return known_.back().second;
    }

    Source source_;
    Join join_;
    const std::int32_t* index_;
    std::deque<LargeVector<format::Money>>& scratch_;
    std::vector<std::pair<const PivotField*, const format::Money*>> known_;
    std::vector<std::int32_t> buffer_;
    const std::vector<std::pair<int, int>>* ranges_ = nullptr;
    std::size_t used_ = 0;
    int count_ = 0;
};

} // namespace

void PivotComputation::computeCustom()
{
    cellCustom_.clear();
    emptyCustom_.assign(static_cast<std::size_t>(customCount_), PivotValue());
    if (customCount_ == 0)
        return;
    std::vector<const DataPlan*> custom;
    bool concurrent = true;
    for (const DataPlan& plan : plans_) {
        if (plan.customSlot < 0)
            continue;
        custom.push_back(&plan);
        concurrent = concurrent && plan.field->customSummaryConcurrent();
        // The value of every cell without records.
        PivotCustomSummary summary(*plan.field, PivotRecordList(), nullptr, nullptr);
        plan.field->onCustomSummary_(*plan.field, summary);
        emptyCustom_[static_cast<std::size_t>(plan.customSlot)] = summary.value();
    }
    const int cells = static_cast<int>(cellNodes_.size());
    cellCustom_.assign(static_cast<std::size_t>(cells) * static_cast<std::size_t>(customCount_),
                       PivotValue());
    if (cells == 0)
        return;
    ensureIndex();
    const int parts = concurrent ? threads_ : 1;

    // Cells with many records first, largest first, handed out one by one, so that one
    // thread does not end up with all grand totals; the rest in slot order, in batches.
    LargeVector<int> order(static_cast<std::size_t>(cells));
    std::iota(order.begin(), order.end(), 0);
    std::int64_t records = 0;
    for (std::int64_t count : cellRecords_)
        records += count;
    const std::int64_t large = parts > 1 ? records / (static_cast<std::int64_t>(parts) * 64) : records;
    const auto largeEnd = std::stable_partition(order.begin(), order.end(), [&](int cell) {
        return cellRecords_[static_cast<std::size_t>(cell)] > large;
    });
    std::stable_sort(order.begin(), largeEnd, [&](int x, int y) {
        return cellRecords_[static_cast<std::size_t>(x)] > cellRecords_[static_cast<std::size_t>(y)];
    });
    // The smallest cell goes last, to be computed first, alone (see below).
    const auto smallest = std::min_element(order.begin(), order.end(), [&](int x, int y) {
        return cellRecords_[static_cast<std::size_t>(x)] < cellRecords_[static_cast<std::size_t>(y)];
    });
    std::iter_swap(smallest, order.end() - 1);
    const int shared = cells - 1;
    const int largeCount = std::min(shared, static_cast<int>(largeEnd - order.begin()));
    constexpr int kBatch = 64;
    const int tickets = largeCount + (shared - largeCount + kBatch - 1) / kBatch;

    // Per thread: buffers of the values of cells joined from several ranges, reused
    // from cell to cell.
    std::deque<std::deque<LargeVector<format::Money>>> scratch(static_cast<std::size_t>(parts));
    auto join = [this](const std::vector<std::pair<int, int>>& ranges, std::vector<std::int32_t>& out) {
        return joinRanges(ranges, out);
    };
    auto compute = [&](int cell, std::vector<std::pair<int, int>>& ranges, CellGather& values) {
        const auto [a, b] = cellNodes_[static_cast<std::size_t>(cell)];
        const PivotGroupItem& row = rows_.nodes[static_cast<std::size_t>(a)];
        const PivotGroupItem& column = cols_.nodes[static_cast<std::size_t>(b)];
        cellRanges(row, column, ranges);
        values.setCell(&ranges);
        for (const DataPlan* plan : custom) {
            PivotCustomSummary summary(*plan->field, PivotRecordList(), &row, &column, &values);
            plan->field->onCustomSummary_(*plan->field, summary);
            cellCustom_[static_cast<std::size_t>(cell) * customCount_ + plan->customSlot] = summary.value();
        }
    };
    // One cell alone on this thread first: the columns its handlers read are gathered
    // then, by all threads, before the handlers run on several.
    {
        CellGather values([this](const PivotField& f) { return gatheredMoneys(f, true); }, join,
                          index_.data(), scratch[0]);
        std::vector<std::pair<int, int>> ranges;
        compute(order.back(), ranges, values);
    }
    std::atomic<int> next{0};
    parallelFor(parts, parts, [&](int, int, int part) {
        std::vector<std::pair<int, int>> ranges;
        CellGather values([this](const PivotField& f) { return gatheredMoneys(f, false); }, join,
                          index_.data(), scratch[static_cast<std::size_t>(part)]);
        for (int t = next.fetch_add(1, std::memory_order_relaxed); t < tickets;
             t = next.fetch_add(1, std::memory_order_relaxed)) {
            const int from = t < largeCount ? t : largeCount + (t - largeCount) * kBatch;
            const int to = t < largeCount ? t + 1 : std::min(shared, from + kBatch);
            for (int k = from; k < to; ++k)
                compute(order[static_cast<std::size_t>(k)], ranges, values);
        }
    });
}

PivotValue PivotComputation::summaryOf(const DataPlan& plan, const Acc* acc, const PivotValue* custom,
                                       SummaryType kind) const
{
    if (kind == SummaryType::Custom)
        return custom ? *custom : PivotValue();
    if (!acc)
        return {};
    if (kind == SummaryType::Count)
        return PivotValue::integer(acc->count);
    if (acc->count == 0)
        return {};
    using M = DataPlan::Mode;
    if (plan.mode == M::CountOnly)
        return {};
    if (plan.mode == M::DateStamp) {
        if (kind == SummaryType::Min)
            return PivotValue::dateTimeStamp(acc->min.i);
        if (kind == SummaryType::Max)
            return PivotValue::dateTimeStamp(acc->max.i);
        return {};
    }
    switch (plan.type) {
    case ValueType::Money:
        switch (kind) {
        case SummaryType::Sum:
            return PivotValue::money(format::Money::fromRaw(acc->sum.i));
        case SummaryType::Min:
            return PivotValue::money(format::Money::fromRaw(acc->min.i));
        case SummaryType::Max:
            return PivotValue::money(format::Money::fromRaw(acc->max.i));
        case SummaryType::Average:
            return PivotValue::money(format::Money::fromRaw(acc->sum.i) / acc->count);
        default:
            return {};
        }
    case ValueType::Integer:
        switch (kind) {
        case SummaryType::Sum:
            return PivotValue::integer(acc->sum.i);
        case SummaryType::Min:
            return PivotValue::integer(acc->min.i);
        case SummaryType::Max:
            return PivotValue::integer(acc->max.i);
        case SummaryType::Average:
            return PivotValue::real(static_cast<double>(acc->sum.i) / static_cast<double>(acc->count));
        default:
            return {};
        }
    case ValueType::Real:
        if (plan.mode == M::RealDecimal) {
            // The exact sum in units of the last digit, divided once: the nearest double
            // to the decimal result, which reads back as that decimal.
            const double f = plan.decimalFactor;
            switch (kind) {
            case SummaryType::Sum:
                return PivotValue::real(static_cast<double>(acc->sum.i) / f);
            case SummaryType::Min:
                return PivotValue::real(static_cast<double>(acc->min.i) / f);
            case SummaryType::Max:
                return PivotValue::real(static_cast<double>(acc->max.i) / f);
            case SummaryType::Average:
                return PivotValue::real(static_cast<double>(acc->sum.i) / f / static_cast<double>(acc->count));
            default:
                return {};
            }
        }
        switch (kind) {
        case SummaryType::Sum:
            return PivotValue::real(acc->sum.d);
        case SummaryType::Min:
            return PivotValue::real(acc->min.d);
        case SummaryType::Max:
            return PivotValue::real(acc->max.d);
        case SummaryType::Average:
            return PivotValue::real(acc->sum.d / static_cast<double>(acc->count));
        default:
            return {};
        }
    default:
        return {};
    }
}

PivotValue PivotComputation::rawSummary(int rowNode, int colNode, int planIndex, SummaryType kind) const
{
    const DataPlan& plan = plans_[static_cast<std::size_t>(planIndex)];
    const int slot = cellIndex(rowNode, colNode);
    // A field that sums nothing (a custom one without a column) reads as an empty
    // accumulator in every cell with records.
    static const Acc nothing;
    const Acc* acc = slot < 0           ? nullptr
                     : plan.accSlot < 0 ? &nothing
                                        : &cellAcc_[static_cast<std::size_t>(slot) * accPlans_.size() +
                                                    static_cast<std::size_t>(plan.accSlot)];
    const PivotValue* custom = nullptr;
    if (plan.customSlot >= 0) {
        custom = slot >= 0 ? &cellCustom_[static_cast<std::size_t>(slot) * customCount_ + plan.customSlot]
                           : &emptyCustom_[static_cast<std::size_t>(plan.customSlot)];
    }
    return summaryOf(plan, acc, custom, kind);
}

PivotValue PivotComputation::summary(const PivotCrossCell& cell, int dataIndex) const
{
    if (dataIndex < 0 || dataIndex >= static_cast<int>(dataFields_.size()) || !cell.rowItem() ||
        !cell.columnItem())
        return {};
    const PivotField& field = *dataFields_[static_cast<std::size_t>(dataIndex)];
    const SummaryType kind = cell.hasCustomTotalKind() ? cell.totalKind() : field.summaryType();
    const int a = cell.rowItem()->id_;
    const int b = cell.columnItem()->id_;
    const PivotValue value = rawSummary(a, b, dataIndex, kind);
    switch (field.summaryVariation()) {
    case SummaryVariation::None:
        return value;
    case SummaryVariation::PercentOfColumn: {
        const PivotValue total = rawSummary(0, b, dataIndex, kind);
        if (!value.isNumber() || !total.isNumber() || total.toReal() == 0.0)
            return {};
        return PivotValue::real(value.toReal() / total.toReal() * 100.0);
    }
    case SummaryVariation::PercentVariation: {
        // The previous column group of the same level in display order.
        const int pos = cols_.levelPos[static_cast<std::size_t>(b)];
        if (pos <= 0)
            return {};
        const int previous = cols_.levelOrder[static_cast<std::size_t>(cell.columnItem()->level_)]
                                             [static_cast<std::size_t>(pos - 1)];
        const PivotValue before = rawSummary(a, previous, dataIndex, kind);
        if (!value.isNumber() || !before.isNumber() || before.toReal() == 0.0)
            return {};
        return PivotValue::real((value.toReal() - before.toReal()) / before.toReal() * 100.0);
    }
    }
    return value;
}

std::vector<std::int32_t> PivotComputation::records(const PivotGroupItem& row,
                                                    const PivotGroupItem& column) const
{
    ensureIndex();
    std::vector<std::pair<int, int>> ranges;
    cellRanges(row, column, ranges);
    std::vector<std::int32_t> out;
    for (const auto& [b, e] : ranges)
        out.insert(out.end(), index_.begin() + b, index_.begin() + e);
    return out;
}

int PivotComputation::recordCount(const PivotGroupItem& row, const PivotGroupItem& column) const
{
    const int slot = cellIndex(row.id_, column.id_);
    return slot < 0 ? 0 : static_cast<int>(cellRecords_[static_cast<std::size_t>(slot)]);
}

void PivotComputation::reuseBuffers(PivotComputation&& previous)
{
    index_ = std::move(previous.index_);
    cellOf_ = std::move(previous.cellOf_);
    leafCells_ = std::move(previous.leafCells_);
    leafAcc_ = std::move(previous.leafAcc_);
    cellAcc_ = std::move(previous.cellAcc_);
    cellNodes_ = std::move(previous.cellNodes_);
    cellRecords_ = std::move(previous.cellRecords_);
    rowCells_ = std::move(previous.rowCells_);
    rowCellColPos_ = std::move(previous.rowCellColPos_);
    cellCustom_ = std::move(previous.cellCustom_);
    gatherPool_ = std::move(previous.gatherPool_);
    for (auto& [field, values] : previous.gathered_)
        gatherPool_.push_back(std::move(values));
}

void PivotComputation::run()
{
    collectLayout();
    buildLeafCells();
    aggregateLeafCells();
    buildTree(rows_);
    buildTree(cols_);
    sortAndLimit(rows_);
    sortAndLimit(cols_);
    orderLeaves(rows_);
    orderLeaves(cols_);
    rollUp();
    computeCustom();
}

void PivotComputation::emitLeaf(PivotViewItem& item, std::vector<const PivotViewItem*>& out, bool dataAxis)
{
    if (!dataAxis || dataFields_.empty()) {
        item.index_ = static_cast<int>(out.size());
        out.push_back(&item);
        return;
    }
    for (std::size_t d = 0; d < dataFields_.size(); ++d) {
        viewItems_.emplace_back();
        PivotViewItem& data = viewItems_.back();
        data.kind_ = PivotViewItem::Kind::DataField;
        // Data items of the grand total stand at the top level, like the grand total.
        data.parent_ = item.kind_ == PivotViewItem::Kind::GrandTotal ? nullptr : &item;
        data.field_ = dataFields_[d];
        data.group_ = item.group_;
        data.customTotal_ = item.customTotal_;
        data.totalKind_ = item.totalKind_;
        data.dataIndex_ = static_cast<int>(d);
        data.text_ = dataFields_[d]->caption();
        data.index_ = static_cast<int>(out.size());
        out.push_back(&data);
    }
}

void PivotComputation::emitGroup(Axis& axis, const PivotGroupItem& group, const PivotViewItem* parent,
                                 std::vector<const PivotViewItem*>& out, bool dataAxis)
{
    viewItems_.emplace_back();
    PivotViewItem& item = viewItems_.back();
    item.kind_ = PivotViewItem::Kind::Value;
    item.parent_ = parent;
    item.field_ = group.field_;
    item.group_ = &group;
    item.text_ = group.text_;
    if (!group.expanded()) {
        emitLeaf(item, out, dataAxis);
        return;
    }
    for (const PivotGroupItem* c : group.children_)
        emitGroup(axis, *c, &item, out, dataAxis);
    const PivotOptions& options = engine_.options();
    const bool totals = axis.rows ? options.rowTotals : options.columnTotals;
    if (!totals || !group.field_->showTotals() ||
        (group.children_.size() < 2 && !options.totalsForSingleValues))
        return;
    const PivotTexts& texts = pivotTexts();
    auto addTotal = [&](bool custom, SummaryType kind, const QString& pattern) {
        viewItems_.emplace_back();
        PivotViewItem& total = viewItems_.back();
        total.kind_ = PivotViewItem::Kind::Total;
        total.parent_ = parent;
        total.field_ = group.field_;
        total.group_ = &group;
        total.customTotal_ = custom;
        total.totalKind_ = kind;
        total.text_ = QString(pattern).replace(QStringLiteral("%s"), group.text_);
        emitLeaf(total, out, dataAxis);
    };
    const auto& kinds = group.field_->customTotals();
    if (kinds.empty()) {
        addTotal(false, SummaryType::Sum, texts.groupTotal);
        return;
    }
    for (SummaryType kind : kinds) {
        const QString& pattern = kind == SummaryType::Sum       ? texts.sumTotal
                                 : kind == SummaryType::Count   ? texts.countTotal
                                 : kind == SummaryType::Min     ? texts.minTotal
                                 : kind == SummaryType::Max     ? texts.maxTotal
                                 : kind == SummaryType::Average ? texts.averageTotal
                                                                : texts.customTotal;
        addTotal(true, kind, pattern);
    }
}

void PivotComputation::emitAxis(Axis& axis, std::vector<const PivotViewItem*>& out, bool dataAxis)
{
    out.clear();
    const PivotGroupItem& root = axis.nodes.front();
    for (const PivotGroupItem* c : root.children_)
        emitGroup(axis, *c, nullptr, out, dataAxis);
    const PivotOptions& options = engine_.options();
    const bool grandTotals = axis.rows ? options.rowGrandTotals : options.columnGrandTotals;
    // An axis without fields shows its grand total as its one row or column.
    const bool show =
        axis.fields.empty() || (grandTotals && !root.children_.empty() &&
                                (root.children_.size() > 1 || options.grandTotalsForSingleValues));
    if (!show)
        return;
    viewItems_.emplace_back();
    PivotViewItem& item = viewItems_.back();
    item.kind_ = PivotViewItem::Kind::GrandTotal;
    item.group_ = &root;
    item.text_ = root.text_;
    emitLeaf(item, out, dataAxis);
}

void PivotComputation::buildView()
{
    viewItems_.clear();
    const bool dataInColumns = engine_.options().dataFieldArea != PivotArea::Row;
    emitAxis(rows_, viewRows_, !dataInColumns);
    emitAxis(cols_, viewCols_, dataInColumns);
}

std::size_t PivotComputation::memoryBytes() const
{
    std::size_t bytes =
        index_.capacity() * sizeof(std::int32_t) + cellOf_.capacity() * sizeof(std::uint32_t) +
        leafCells_.capacity() * sizeof(LeafCell) + leafAcc_.capacity() * sizeof(Acc) +
        cellAcc_.capacity() * sizeof(Acc) + cellRecords_.capacity() * sizeof(std::int64_t) +
        cellNodes_.capacity() * sizeof(std::pair<int, int>) + cellMatrix_.capacity() * sizeof(std::int32_t) +
        (rowSlotBegin_.capacity() + rowSlotEnd_.capacity()) * sizeof(int) +
        cellCustom_.capacity() * sizeof(PivotValue) +
        (rowCells_.capacity() + rowCellColPos_.capacity() + rowCellStart_.capacity()) * sizeof(int);
    for (const auto& [field, values] : gathered_)
        bytes += values.capacity() * sizeof(format::Money);
    for (const auto& values : gatherPool_)
        bytes += values.capacity() * sizeof(format::Money);
    for (const Axis* axis : {&rows_, &cols_}) {
        bytes += axis->nodes.size() * sizeof(PivotGroupItem) +
                 axis->leafKeys.capacity() * sizeof(std::uint64_t) +
                 (axis->rawBegin.capacity() + axis->rawEnd.capacity() + axis->lowNode.capacity() +
                  axis->leafPos.capacity() + axis->displayLeaves.capacity() + axis->levelPos.capacity()) *
                     sizeof(int);
    }
    return bytes + viewItems_.size() * sizeof(PivotViewItem);
}

std::size_t PivotComputation::perRecordBytes() const
{
    std::size_t bytes = index_.capacity() * sizeof(std::int32_t) + cellOf_.capacity() * sizeof(std::uint32_t);
    for (const auto& [field, values] : gathered_)
        bytes += values.capacity() * sizeof(format::Money);
    for (const auto& values : gatherPool_)
        bytes += values.capacity() * sizeof(format::Money);
    return bytes;
}

} // namespace platform::pivot

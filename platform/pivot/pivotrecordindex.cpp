// The record index: records placed by leaf cell on first need (the second half of the
// counting sort), a cell's records as ranges of it and as one list, and money columns
// gathered into its order for custom summaries.

#include "platform/pivot/parallel.h"
#include "platform/pivot/pivotcomputation.h"
#include "platform/pivot/pivotcomputation_p.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::pivot {

using namespace detail;

namespace {

// The records of one part of parallelFor(parts, count, ...): the same split.
std::pair<int, int> partRange(int parts, int count, int part)
{
    parts = std::max(1, std::min(parts, count));
    if (part >= parts)
        return {0, 0};
    return {static_cast<int>(static_cast<long long>(count) * part / parts),
            static_cast<int>(static_cast<long long>(count) * (part + 1) / parts)};
}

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

} // namespace platform::pivot

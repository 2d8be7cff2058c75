// Custom summaries: every cell's handler values, the cells shared out among threads
// (large ones first, the rest in batches), each handler reading its cell's records and
// gathered columns in place.

#include "platform/pivot/parallel.h"
#include "platform/pivot/pivotcomputation.h"
#include "platform/pivot/pivotcomputation_p.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <numeric>

namespace platform::pivot {

using namespace detail;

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

} // namespace platform::pivot

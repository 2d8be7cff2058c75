// One calculation of a cross-tab from start to end: the order of its steps, the layout
// it reads from the engine (the axes' fields, how every data field is summed, the value
// filters and the prefilter), the buffers handed on to the next calculation and the
// bytes it holds. The steps themselves live in pivotleafcells.cpp, pivotaggregation.cpp,
// pivotgrouptree.cpp, pivotsorting.cpp, pivottotals.cpp, pivotcustomsummaries.cpp,
// pivotsummaries.cpp, pivotrecordindex.cpp and pivotviewaxes.cpp.

#include "platform/pivot/pivotcomputation.h"

#include "platform/pivot/groupindex.h"
#include "platform/pivot/parallel.h"
#include "platform/pivot/pivotcomputation_p.h"
#include "platform/pivot/pivotengine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform::pivot {

using namespace detail;

namespace {

using DataMode = PivotComputation::DataPlan::Mode;

// How a numeric data field sums the column it reads, by the column's kind (booleans
// are integers); any other column is only counted.
DataMode sumMode(ColumnKind kind, DataMode fromMoney, DataMode fromReal, DataMode fromInteger)
{
    // The three modes come in the order money, real, integer column. For example, a Real data
    // field over a Money column takes the first, MoneyToReal, and over a Date column it falls to
    // CountOnly.
    switch (kind) {
    case ColumnKind::Money:
        return fromMoney;
    case ColumnKind::Real:
        return fromReal;
    case ColumnKind::Integer:
    case ColumnKind::Boolean:
        return fromInteger;
    default:
        return DataMode::CountOnly;
    }
}

} // namespace

PivotComputation::PivotComputation(const PivotEngine& engine) : engine_(engine)
{
    // Axis defaults to rows, so only the column axis needs its flag cleared; the flag lets the
    // steps shared by both axes tell them apart.
    rows_.rows = true;
    cols_.rows = false;
}

void PivotComputation::collectLayout()
{
    const PivotSource* source = engine_.source();
    // Without a source the calculation runs over zero records.
    records_ = source ? source->recordCount() : 0;
    threads_ = effectiveThreadCount(engine_.threadCount());

    // The fields of one axis combine as a mixed-radix number. Walking from the last field, each
    // stride is the product of the group counts of the fields after it: with 3 and 4 groups the
    // strides are {4, 1} and the product is 12. A field with no groups counts as 1, so it cannot
    // make the product zero.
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
            // mulOverflows still stores the wrapped product. The flag, not the value, decides, and
            // the loop goes on to fill every stride.
            if (mulOverflows(axis.product, card, axis.product))
                axis.overflow = true;
        }
    };
    setupAxis(rows_, PivotArea::Row);
    setupAxis(cols_, PivotArea::Column);
    // Both axes are checked before the throw, and no record-sized buffer has been filled yet.
    if (rows_.overflow || cols_.overflow)
        throw std::overflow_error("Слишком много сочетаний значений полей в строках или столбцах");

    dataFields_ = engine_.areaFields(PivotArea::Data);
    // Shown data fields come first and in order, so plans_[i] belongs to dataFields_[i] for every
    // shown field. The sort-by fields follow, once each.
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
        // An unbound field has no column, so its numeric types fall to CountOnly.
        const ColumnKind kind = f->isBound() ? source->columnKind(f->column_) : ColumnKind::Other;
        using M = DataPlan::Mode;
        plan.type = type;
        switch (type) {
        case ValueType::Money:
            // A money column sums as Integer because money is held as ten-thousandths.
            plan.mode = sumMode(kind, M::Integer, M::RealToMoney, M::IntegerToMoney);
            break;
        case ValueType::Integer:
            plan.mode = sumMode(kind, M::MoneyToInteger, M::RealToInteger, M::Integer);
            break;
        case ValueType::Real:
            plan.mode = sumMode(kind, M::MoneyToReal, M::Real, M::IntegerToReal);
            // For example, two decimal digits give decimalFactor 100: 1.25 is summed as 125, and
            // integral stays true, so merge adds exactly with an overflow check.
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
        // integral picks which member of Acc's unions merge adds and compares. These three modes
        // sum doubles; every other mode keeps the default true and sums in 64-bit integers.
        if (plan.mode == M::Real || plan.mode == M::MoneyToReal || plan.mode == M::IntegerToReal)
            plan.integral = false;
        // Custom slots run from 0 to customCount_-1 in plan order. cellCustom_ keeps customCount_
        // values per cell, at cell*customCount_+slot.
        if (f->hasCustomSummaryHandler())
            plan.customSlot = customCount_++;
        // Only fields that read values keep accumulators: a custom field without a
        // column has nothing to sum.
        if (plan.mode != M::CountOnly || f->isBound()) {
            // accPlans_ maps a slot back to its plan. With plans {unbound custom, Real}, the Real
            // plan gets accSlot 0 and accPlans_ is {1}.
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
        // The mask has one byte per group ordinal, set for each listed value the index knows.
        // Values with no ordinal are skipped, so a filter of only unknown values gives an all-zero
        // mask.
        std::vector<std::uint8_t> mask(static_cast<std::size_t>(index.size()), 0);
        for (const PivotValue& v : f.filterValues()) {
            const int ordinal = index.ordinalOf(v);
            if (ordinal >= 0)
                mask[static_cast<std::size_t>(ordinal)] = 1;
        }
        filterMasks_.emplace_back(&index, std::move(mask));
    }
    // An active but empty prefilter is not used at all.
    usePrefilter_ = engine_.prefilterActive() && !engine_.prefilter().isEmpty();
    // Conditions on group values are decided once per group here, on this thread,
    // before the records are walked on several.
    prefilter_ = usePrefilter_
                     ? engine_.prefilter().compile(
                           [this](const PivotField& f) -> const GroupIndex& { return engine_.groupIndex(f); },
                           QDate::currentDate())
                     : CompiledPivotFilter();
}

void PivotComputation::reuseBuffers(PivotComputation&& previous)
{
    // Only the buffers are taken over; run builds the layout, plans and trees again.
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
    // The pool is taken before the loop, because moving it afterwards would drop the columns just
    // appended. Gathered columns go to the pool rather than to gathered_, since this calculation
    // may read other fields.
    gatherPool_ = std::move(previous.gatherPool_);
    for (auto& [field, values] : previous.gathered_)
        gatherPool_.push_back(std::move(values));
}

void PivotComputation::run()
{
    // collectLayout must come first: it fills the axes, plans and filters that later steps read,
    // and it throws on an axis overflow before any record is sorted. computeCustom comes last, as
    // it reads the tree cells' nodes and record counts.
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

std::size_t PivotComputation::memoryBytes() const
{
    // Capacities are counted, not sizes, so storage kept for reuse but not filled counts too; the
    // deques are counted by element.
    std::size_t bytes =
        index_.capacity() * sizeof(std::int32_t) + cellOf_.capacity() * sizeof(std::uint32_t) +
        leafCells_.capacity() * sizeof(LeafCell) + leafAcc_.capacity() * sizeof(Acc) +
        cellAcc_.capacity() * sizeof(Acc) + cellRecords_.capacity() * sizeof(std::int64_t) +
        cellNodes_.capacity() * sizeof(std::pair<int, int>) + cellMatrix_.capacity() * sizeof(std::int32_t) +
        (rowSlotBegin_.capacity() + rowSlotEnd_.capacity()) * sizeof(int) +
        cellCustom_.capacity() * sizeof(PivotValue) +
        (rowCells_.capacity() + rowCellColPos_.capacity() + rowCellStart_.capacity()) * sizeof(int);
    // Pooled buffers still hold their storage and count like the gathered ones.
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
    // Only the buffers that grow with the record count are counted. With a million records and
    // capacities equal to that count, index_ and cellOf_ add 8 MB before any gathered column.
    std::size_t bytes = index_.capacity() * sizeof(std::int32_t) + cellOf_.capacity() * sizeof(std::uint32_t);
    for (const auto& [field, values] : gathered_)
        bytes += values.capacity() * sizeof(format::Money);
    for (const auto& values : gatherPool_)
        bytes += values.capacity() * sizeof(format::Money);
    return bytes;
}

} // namespace platform::pivot

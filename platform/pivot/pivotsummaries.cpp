// What a cell shows of a data field: an accumulator or a custom value turned into the
// field's type and summary kind, and the percent of the column and the variation from
// the previous column group.

#include "platform/pivot/pivotcomputation.h"
#include "platform/pivot/pivotcomputation_p.h"

namespace platform::pivot {

using namespace detail;

namespace {

// The sum, minimum, maximum or average of a data field: `shown` makes the value of a
// stored sum, minimum or maximum, `average` the average of the sum.
template <typename T, typename Shown, typename Average>
PivotValue ofKind(SummaryType kind, T sum, T min, T max, const Shown& shown, const Average& average)
{
    switch (kind) {
    case SummaryType::Sum:
        return shown(sum);
    case SummaryType::Min:
        return shown(min);
    case SummaryType::Max:
        return shown(max);
    case SummaryType::Average:
        return average(sum);
    default:
        return {};
    }
}

} // namespace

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
    const std::int64_t count = acc->count;
    switch (plan.type) {
    case ValueType::Money:
        return ofKind(
            kind, acc->sum.i, acc->min.i, acc->max.i,
            [](std::int64_t raw) { return PivotValue::money(format::Money::fromRaw(raw)); },
            [count](std::int64_t sum) { return PivotValue::money(format::Money::fromRaw(sum) / count); });
    case ValueType::Integer:
        return ofKind(
            kind, acc->sum.i, acc->min.i, acc->max.i, [](std::int64_t v) { return PivotValue::integer(v); },
            [count](std::int64_t sum) {
                return PivotValue::real(static_cast<double>(sum) / static_cast<double>(count));
            });
    case ValueType::Real:
        if (plan.mode == M::RealDecimal) {
            // The exact sum in units of the last digit, divided once: the nearest double
            // to the decimal result, which reads back as that decimal.
            const double f = plan.decimalFactor;
            return ofKind(
                kind, acc->sum.i, acc->min.i, acc->max.i,
                [f](std::int64_t units) { return PivotValue::real(static_cast<double>(units) / f); },
                [f, count](std::int64_t sum) {
                    return PivotValue::real(static_cast<double>(sum) / f / static_cast<double>(count));
                });
        }
        return ofKind(
            kind, acc->sum.d, acc->min.d, acc->max.d, [](double v) { return PivotValue::real(v); },
            [count](double sum) { return PivotValue::real(sum / static_cast<double>(count)); });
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

} // namespace platform::pivot

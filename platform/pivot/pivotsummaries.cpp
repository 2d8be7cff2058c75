// What a cell shows of a data field: an accumulator or a custom value turned into the
// field's type and summary kind, and the percent of the column and the variation from
// the previous column group.
#include "platform/pivot/pivotcomputation.h"
#include "platform/pivot/pivotcomputation_p.h"

namespace platform::pivot {

using namespace detail;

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

} // namespace platform::pivot

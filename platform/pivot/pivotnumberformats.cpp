// How the numbers of a cross-tab are shown where no display format is set: the number
// kind of a source column and of a field, and the pattern of its cells.
#include "platform/pivot/pivotengine.h"
#include "platform/pivot/pivotfield.h"
#include "platform/pivot/pivotsource.h"

namespace platform::pivot {

format::NumberKind PivotSource::columnNumberKind(int column) const
{
    using Storage = format::NumberFacts::Storage;
    const QString name = columnName(column);
    format::NumberFacts facts;
    facts.name = name;
    switch (columnKind(column)) {
    case ColumnKind::Integer:
    case ColumnKind::Boolean:
        facts.storage = Storage::Integer;
        break;
    case ColumnKind::Money:
        facts.storage = Storage::Decimal;
        facts.scale = 4;
        break;
    default: {
        const int decimals = columnStorage(column).realDecimals;
        facts.storage = decimals > 0 ? Storage::Decimal : Storage::Float;
        facts.scale = decimals;
        break;
    }
    }
    return format::numberKindOf(facts);
}

format::NumberKind PivotField::numberKind() const
{
    using K = format::NumberKind;
    if (valueType_ == ValueType::Money)
        return K::Money;
    if (valueType_ == ValueType::Integer)
        return K::Integer;
    const PivotSource* source = engine_->source();
    if (column_ >= 0 && source && column_ < source->columnCount()) {
        const K kind = source->columnNumberKind(column_);
        // A window that reads whole numbers as reals keeps their grouping, not a code's digits.
        if (valueType_ == ValueType::Real && (kind == K::Integer || kind == K::Code))
            return K::Real;
        return kind;
    }
    switch (effectiveValueType()) {
    case ValueType::Money:
        return K::Money;
    case ValueType::Integer:
        return K::Integer;
    default:
        return K::Real;
    }
}

QString PivotField::recordDisplayFormat() const
{
    if (!displayFormat().isEmpty())
        return displayFormat();
    return format::defaultDisplayFormat(numberKind(), reader_.realDecimals());
}

QString PivotField::cellDisplayFormat() const
{
    if (!displayFormat().isEmpty())
        return displayFormat();
    using K = format::NumberKind;
    K kind = numberKind();
    if (summaryType_ == SummaryType::Count)
        kind = K::Integer;
    else if (summaryVariation_ != SummaryVariation::None)
        kind = K::Ratio;
    else if (summaryType_ == SummaryType::Average && (kind == K::Integer || kind == K::Code))
        kind = K::Real;
    else if (kind == K::Code)
        kind = K::Integer; // a sum of codes is a number like any other
    return format::defaultDisplayFormat(kind, reader_.realDecimals());
}

void PivotField::refreshCellFormat()
{
    cellFormat_ = format::FloatFormat(cellDisplayFormat());
}

} // namespace platform::pivot

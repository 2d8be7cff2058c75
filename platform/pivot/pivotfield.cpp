/*
 * Implements a pivot field's setters, its value conversions and its typed record reads. Each
 * setter stores its value and calls changed(), which recompiles the cell format and reports to the
 * engine. Setters that alter what records group by (column name, value type, group-value handler)
 * pass regroup as true. Record values come from the bound column's reader: convertRaw builds a
 * PivotValue per column kind, and convertToValueType casts it to the field's value type. The
 * converted*At helpers serve the typed reads for nulls and for columns whose kind needs a
 * conversion.
 */
#include "platform/pivot/pivotfield.h"

#include "platform/pivot/groupindex.h"
#include "platform/pivot/pivotengine.h"

#include <cmath>

namespace platform::pivot {

// Per target type: Money accepts money, finite numbers and parseable text. Real rejects text.
// Integer rejects text and non-finite reals. Text takes any value's display text. DateTime accepts
// date-times and dates. Every other combination gives an empty value.
PivotValue convertToValueType(const PivotValue& value, ValueType type)
{
    if (value.isNull() || type == ValueType::Auto)
        return value;
    using T = PivotValue::Type;
    const T from = value.type();
    switch (type) {
    case ValueType::Money:
        if (from == T::Money)
            return value;
        // Infinity and NaN have no money amount, so they become empty instead of being converted.
        if (from == T::Real && !std::isfinite(value.toReal()))
            return {};
        if (value.isNumber())
            return PivotValue::money(value.toMoney());
        if (from == T::Text) {
            const auto parsed = format::Money::parse(value.textValue());
            return parsed ? PivotValue::money(*parsed) : PivotValue();
        }
        return {};
    case ValueType::Real:
        if (from == T::Text)
            return {};
        return from == T::Real ? value : PivotValue::real(value.toReal());
    case ValueType::Integer:
        if (from == T::Text || (from == T::Real && !std::isfinite(value.toReal())))
            return {};
        return from == T::Integer ? value : PivotValue::integer(value.toInteger());
    case ValueType::Text:
        return from == T::Text ? value : PivotValue::text(value.toDisplayText());
    case ValueType::DateTime:
        if (from == T::DateTime)
            return value;
        // A date stored as a day count becomes the stamp of its midnight: day 3 gives 3 *
        // ticksPerDay.
        if (from == T::Date)
            return PivotValue::dateTimeStamp(value.raw() * temporal::ticksPerDay);
        return {};
    case ValueType::Auto:
        break;
    }
    return value;
}

// The cell format is recompiled before the engine hears of the change, so it already matches the
// new settings; regroup is passed on unchanged.
void PivotField::changed(bool regroup)
{
    refreshCellFormat();
    engine_->fieldChanged(*this, regroup);
}

void PivotField::setCaption(const QString& caption)
{
    caption_ = caption;
    changed();
}

void PivotField::setColumnName(const QString& columnName)
{
    columnName_ = columnName;
    changed(true);
}

void PivotField::setArea(PivotArea area)
{
    area_ = area;
    changed();
}

void PivotField::setAreaIndex(int index)
{
    areaIndex_ = index;
    changed();
}

void PivotField::moveTo(PivotArea area, int index)
{
    // The begin/end bracket makes the engine emit changed() once for the whole move, not once per
    // renumbered field.
    engine_->beginUpdate();
    // The others of the target area keep their order around the moved field.
    std::vector<PivotField*> others;
    for (int i = 0; i < engine_->fieldCount(); ++i) {
        PivotField& f = engine_->field(i);
        if (&f != this && f.area_ == area)
            others.push_back(&f);
    }
    std::stable_sort(others.begin(), others.end(),
                     [](const PivotField* a, const PivotField* b) { return a->areaIndex_ < b->areaIndex_; });
    // The index is clamped to the gaps between the others. With two others, 5 becomes 2 (appended)
    // and -1 becomes 0.
    index = std::max(0, std::min(index, static_cast<int>(others.size())));
    others.insert(others.begin() + index, this);
    area_ = area;
    // The target area is renumbered 0..n-1 in the new order, which also closes any gaps the old
    // indexes had.
    for (std::size_t i = 0; i < others.size(); ++i)
        others[i]->areaIndex_ = static_cast<int>(i);
    // This runs once, after every index is set, and without regroup, since a move changes no group
    // values.
    changed();
    engine_->endUpdate();
}

bool PivotField::isAreaAllowed(PivotArea area) const
{
    // Each area is tested as one bit of the allowedAreas_ mask.
    switch (area) {
    case PivotArea::Column:
        return allowedAreas_ & AllowColumn;
    case PivotArea::Row:
        return allowedAreas_ & AllowRow;
    case PivotArea::Filter:
        return allowedAreas_ & AllowFilter;
    case PivotArea::Data:
        return allowedAreas_ & AllowData;
    }
    return false;
}

void PivotField::setVisible(bool visible)
{
    visible_ = visible;
    changed();
}

void PivotField::setValueType(ValueType type)
{
    valueType_ = type;
    changed(true);
}

ValueType PivotField::effectiveValueType() const
{
    // An explicit type wins; Auto is resolved from the column kind. Boolean reads as Integer and
    // Date as DateTime, while Other stays Auto.
    if (valueType_ != ValueType::Auto)
        return valueType_;
    switch (reader_.kind()) {
    case ColumnKind::Integer:
    case ColumnKind::Boolean:
        return ValueType::Integer;
    case ColumnKind::Real:
        return ValueType::Real;
    case ColumnKind::Money:
        return ValueType::Money;
    case ColumnKind::Date:
    case ColumnKind::DateTime:
        return ValueType::DateTime;
    case ColumnKind::Text:
        return ValueType::Text;
    case ColumnKind::Other:
        break;
    }
    return ValueType::Auto;
}

void PivotField::setDisplayFormat(const QString& pattern)
{
    displayFormat_ = format::FloatFormat(pattern);
    changed();
}

void PivotField::setSummaryType(SummaryType type)
{
    summaryType_ = type;
    changed();
}

void PivotField::setSummaryVariation(SummaryVariation variation)
{
    summaryVariation_ = variation;
    changed();
}

void PivotField::setSortOrder(SortOrder order)
{
    sortOrder_ = order;
    changed();
}

void PivotField::setGroupsExpanded(bool expanded)
{
    groupsExpanded_ = expanded;
    changed();
}

void PivotField::setCustomTotals(std::vector<SummaryType> kinds)
{
    customTotals_ = std::move(kinds);
    changed();
}

void PivotField::setShowTotals(bool show)
{
    showTotals_ = show;
    changed();
}

void PivotField::setFilterValues(std::vector<PivotValue> included)
{
    filterValues_ = std::move(included);
    // An empty list still counts as a filter. Only clearFilter removes it.
    hasFilter_ = true;
    changed();
}

void PivotField::clearFilter()
{
    filterValues_.clear();
    hasFilter_ = false;
    changed();
}

void PivotField::setTopValueCount(int count)
{
    // Negative counts clamp to 0, which means all groups are shown.
    topValueCount_ = std::max(0, count);
    changed();
}

void PivotField::setTopValueShowOthers(bool show)
{
    topValueShowOthers_ = show;
    changed();
}

void PivotField::setSortBySummaryField(PivotField* field)
{
    sortBySummary_.Field = field;
    changed();
}

void PivotField::setNoValueMarkers(std::vector<PivotValue> markers)
{
    noValueMarkers_ = std::move(markers);
    changed();
}

bool PivotField::isNoValueMarker(const PivotValue& value) const
{
    for (const PivotValue& marker : noValueMarkers_) {
        // The type must match as well as compare equal, so integer 0 is never a marker for real
        // 0.0.
        if (marker.type() == value.type() && PivotValue::compare(marker, value) == 0)
            return true;
    }
    return false;
}

void PivotField::setOnGetGroupValue(GroupValueHandler handler)
{
    onGroupValue_ = std::move(handler);
    // A group-value handler changes the values records group by, so it regroups.
    changed(true);
}

void PivotField::setOnGetGroupValueDisplayText(GroupValueDisplayTextHandler handler)
{
    onGroupText_ = std::move(handler);
    changed();
}

void PivotField::setOnCalculateCustomSummary(CustomSummaryHandler handler)
{
    onCustomSummary_ = std::move(handler);
    changed();
}

PivotValue PivotField::convertRaw(int record) const
{
    // A null gives an empty value for every column kind.
    if (reader_.isNull(record))
        return {};
    switch (reader_.kind()) {
    case ColumnKind::Integer:
        return PivotValue::integer(reader_.integer(record));
    case ColumnKind::Real:
        return PivotValue::real(reader_.real(record));
    case ColumnKind::Money:
        return PivotValue::money(format::Money::fromRaw(reader_.integer(record)));
    case ColumnKind::Boolean:
        // Any nonzero stored integer reads as true.
        return PivotValue::boolean(reader_.integer(record) != 0);
    case ColumnKind::Date:
        return PivotValue::dateDays(reader_.integer(record));
    case ColumnKind::DateTime:
        return PivotValue::dateTimeStamp(reader_.integer(record));
    case ColumnKind::Text: {
        // Text cells store a dictionary id in the integer slot; the source turns it into text for
        // this column.
        const PivotSource* source = engine_->source();
        return PivotValue::text(
            source->dictionaryText(column_, static_cast<std::int32_t>(reader_.integer(record))));
    }
    case ColumnKind::Other:
        break;
    }
    return {};
}

format::Money PivotField::convertedMoneyAt(int record) const
{
    // Nulls, non-numeric kinds and non-finite reals all give a default Money.
    if (reader_.isNull(record))
        return format::Money();
    switch (reader_.kind()) {
    case ColumnKind::Money:
        return format::Money::fromRaw(reader_.integer(record));
    case ColumnKind::Real:
        return std::isfinite(reader_.real(record)) ? format::Money::fromDouble(reader_.real(record))
                                                   : format::Money();
    case ColumnKind::Integer:
    case ColumnKind::Boolean:
        return format::Money::fromInteger(reader_.integer(record));
    default:
        return format::Money();
    }
}

double PivotField::convertedRealAt(int record) const
{
    if (reader_.isNull(record))
        return 0.0;
    switch (reader_.kind()) {
    case ColumnKind::Real:
        return reader_.real(record);
    case ColumnKind::Money:
        // Money is stored as a raw integer in units, so dividing by the unit gives the amount.
        return static_cast<double>(reader_.integer(record)) / format::Money::unit;
    case ColumnKind::Integer:
    case ColumnKind::Boolean:
    case ColumnKind::Date:
        return static_cast<double>(reader_.integer(record));
    case ColumnKind::DateTime:
        // Ticks over ticksPerDay give fractional days: half a day's ticks reads as 0.5.
        return static_cast<double>(reader_.integer(record)) / static_cast<double>(temporal::ticksPerDay);
    default:
        return 0.0;
    }
}

std::int64_t PivotField::convertedIntegerAt(int record) const
{
    if (reader_.isNull(record))
        return 0;
    switch (reader_.kind()) {
    case ColumnKind::Real:
        // Rounding is half to even, so 2.5 gives 2 and 3.5 gives 4; non-finite reals read as 0.
        return std::isfinite(reader_.real(record)) ? format::roundHalfEven(reader_.real(record)) : 0;
    case ColumnKind::Money:
        return format::roundHalfEven(static_cast<double>(reader_.integer(record)) / format::Money::unit);
    case ColumnKind::Other:
        return 0;
    default:
        // Date, date-time and text columns give their stored integer: a day count, ticks, or the
        // dictionary id.
        return reader_.integer(record);
    }
}

PivotValue PivotField::GetValueByRecordIndex(int record) const
{
    const PivotSource* source = engine_->source();
    // An unbound field, a missing source or an out-of-range record gives an empty value before any
    // read.
    if (column_ < 0 || !source || record < 0 || record >= source->recordCount())
        return {};
    // The stored value type is used, not the effective one; Auto leaves the raw value as it is.
    return convertToValueType(convertRaw(record), valueType_);
}

std::vector<PivotValue> PivotField::GetGroupValueList() const
{
    std::vector<PivotValue> list;
    if (!engine_->source())
        return list;
    // The engine's group index supplies the distinct values. Positions it marks as not present are
    // skipped, and the index order is reversed for descending sorting.
    const GroupIndex& index = engine_->groupIndex(*this);
    for (int i = 0; i < index.size(); ++i) {
        if (index.isPresent(i))
            list.push_back(index.value(i));
    }
    if (sortOrder_ == SortOrder::Descending)
        std::reverse(list.begin(), list.end());
    return list;
}

int PivotField::groupValueCount() const
{
    // The whole list is built just to count it, so this costs as much as GetGroupValueList.
    return static_cast<int>(GetGroupValueList().size());
}

QString PivotField::groupValueDisplayText(const PivotValue& value) const
{
    QString text = value.toDisplayText();
    // The handlers take a non-const field, hence the const_cast; the text starts as the value's
    // default display text.
    if (onGroupText_)
        onGroupText_(const_cast<PivotField&>(*this), value, text);
    return text;
}

QString PivotField::recordValueText(PivotValue value) const
{
    // The value is a copy, so the group-value handler may rewrite it without touching the caller's
    // value, and the result is then shown as a group.
    if (onGroupValue_)
        onGroupValue_(const_cast<PivotField&>(*this), value);
    return groupValueDisplayText(value);
}

void PivotField::expandAll()
{
    // The expanded state lives in the engine, so both directions delegate to it for this field.
    engine_->setFieldExpanded(*this, true);
}

void PivotField::collapseAll()
{
    engine_->setFieldExpanded(*this, false);
}

} // namespace platform::pivot

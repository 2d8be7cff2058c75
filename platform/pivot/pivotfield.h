#pragma once

#include "platform/format/formatfloat.h"
#include "platform/format/money.h"
#include "platform/pivot/pivotsource.h"
#include "platform/pivot/pivotvalue.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform::pivot {

class PivotEngine;
class PivotCustomSummary;

enum class PivotArea : std::uint8_t
{
    Column,
    Row,
    Filter,
    Data,
};

// A set of areas, for the areas a user may move a field into.
enum PivotAreaFlag : std::uint8_t
{
    AllowColumn = 1,
    AllowRow = 2,
    AllowFilter = 4,
    AllowData = 8,
    AllowAxes = AllowColumn | AllowRow | AllowFilter,
    AllowValues = AllowFilter | AllowData,
    AllowAll = AllowColumn | AllowRow | AllowFilter | AllowData,
};

enum class SummaryType : std::uint8_t
{
    Sum,
    Count,
    Min,
    Max,
    Average,
    Custom,
};

enum class SummaryVariation : std::uint8_t
{
    None,
    // The cell's share of its column's grand total, in percent.
    PercentOfColumn,
    // The change against the previous cell along the row, in percent.
    PercentVariation,
};

enum class SortOrder : std::uint8_t
{
    Ascending,
    Descending,
};

// The type the cross-tab gives a field's values; Auto takes the column's own.
enum class ValueType : std::uint8_t
{
    Auto,
    Money,
    Real,
    Integer,
    Text,
    DateTime,
};

// One field of a cross-tab: what it shows, where it stands and how its values group
// and summarise. A field belongs to its engine; every change makes the engine
// recalculate before its results are read again.
class PivotField
{
public:
    // Replaces the value a record groups by (the quarter of a date, say). Called once per
    // distinct value of the column, so the result must depend on that value alone.
    using GroupValueHandler = std::function<void(PivotField& field, PivotValue& value)>;
    // Replaces the text shown for a group value; `text` holds the default text on entry.
    using GroupValueDisplayTextHandler =
        std::function<void(PivotField& field, const PivotValue& value, QString& text)>;
    // Computes one cell's value of a data field from the cell's records.
    using CustomSummaryHandler = std::function<void(PivotField& field, PivotCustomSummary& summary)>;

    struct SortBySummary
    {
        PivotField* Field = nullptr;
    };

    PivotField(const PivotField&) = delete;
    PivotField& operator=(const PivotField&) = delete;

    PivotEngine& engine() const { return *engine_; }
    // Position in the engine's field list.
    int index() const { return index_; }

    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    const QString& caption() const { return caption_; }
    void setCaption(const QString& caption);
    // The source column the field reads (matched by name, regardless of case); empty for
    // a field whose values a custom summary computes.
    const QString& columnName() const { return columnName_; }
    void setColumnName(const QString& columnName);
    // Whether the bound column exists in the current source.
    bool isBound() const { return column_ >= 0; }

    PivotArea area() const { return area_; }
    void setArea(PivotArea area);
    int areaIndex() const { return areaIndex_; }
    void setAreaIndex(int index);
    // Moves the field to `area` at `index`, shifting the others of that area.
    void moveTo(PivotArea area, int index);
    std::uint8_t allowedAreas() const { return allowedAreas_; }
    void setAllowedAreas(std::uint8_t areas) { allowedAreas_ = areas; }
    bool isAreaAllowed(PivotArea area) const;
    // A field that is not visible takes no part in its area (its data are still readable).
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    // Hidden fields are not offered to the user at all.
    bool hidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    ValueType valueType() const { return valueType_; }
    void setValueType(ValueType type);
    // The type values are read as, after Auto is resolved against the column.
    ValueType effectiveValueType() const;
    const QString& displayFormat() const { return displayFormat_.pattern(); }
    void setDisplayFormat(const QString& pattern);
    const format::FloatFormat& floatFormat() const { return displayFormat_; }
    // What the field's record values are: the source column's kind, or the value type's
    // for a field without a column; Money when a window made the field money.
    format::NumberKind numberKind() const;
    // The pattern records' values are shown with where they are listed one by one (the
    // drill-down): the display format, or the default of the number kind.
    QString recordDisplayFormat() const;
    // The pattern the field's cells and totals are shown with: the display format, or the
    // default of what the summary gives (a count is whole, a share of the column a ratio,
    // an average of whole numbers a real).
    QString cellDisplayFormat() const;
    const format::FloatFormat& cellFormat() const { return cellFormat_; }

    SummaryType summaryType() const { return summaryType_; }
    void setSummaryType(SummaryType type);
    SummaryVariation summaryVariation() const { return summaryVariation_; }
    void setSummaryVariation(SummaryVariation variation);
    SortOrder sortOrder() const { return sortOrder_; }
    void setSortOrder(SortOrder order);
    // Whether a group of this field starts expanded.
    bool groupsExpanded() const { return groupsExpanded_; }
    void setGroupsExpanded(bool expanded);
    // The totals a group of this field shows: one line per kind; empty for the automatic
    // total (each data field by its own summary type).
    const std::vector<SummaryType>& customTotals() const { return customTotals_; }
    void setCustomTotals(std::vector<SummaryType> kinds);
    // Whether the groups of this field show total lines at all.
    bool showTotals() const { return showTotals_; }
    void setShowTotals(bool show);

    // Only records whose group value is in the set take part; no set, no filter.
    bool hasFilter() const { return hasFilter_; }
    const std::vector<PivotValue>& filterValues() const { return filterValues_; }
    void setFilterValues(std::vector<PivotValue> included);
    void clearFilter();

    // Top-N: only the first `TopValueCount` groups (in display order) under each parent
    // are shown, 0 for all; with `TopValueShowOthers` the rest form one group.
    int TopValueCount() const { return topValueCount_; }
    void setTopValueCount(int count);
    bool TopValueShowOthers() const { return topValueShowOthers_; }
    void setTopValueShowOthers(bool show);
    // Groups sorted by the grand total of a data field instead of by value.
    const SortBySummary& SortBySummaryInfo() const { return sortBySummary_; }
    void setSortBySummaryField(PivotField* field);
    // Values this field's summaries show where they have no value (the markers of a
    // measure whose divisor is missing), matched by type and value. Groups sorted by
    // this field's summary put them, and empty summaries, after every real value in
    // either order, so Top-N keeps real values first. None: no value is set apart.
    const std::vector<PivotValue>& noValueMarkers() const { return noValueMarkers_; }
    void setNoValueMarkers(std::vector<PivotValue> markers);
    bool isNoValueMarker(const PivotValue& value) const;

    void setOnGetGroupValue(GroupValueHandler handler);
    void setOnGetGroupValueDisplayText(GroupValueDisplayTextHandler handler);
    // Whether the field names its values itself through its events (ids grouped or
    // shown as names, month numbers as month names): what shows its records elsewhere
    // should show recordValueText.
    bool namesItsValues() const { return onGroupValue_ || onGroupText_; }
    // The text the cross-tab shows for a record's value of the field: the value passed
    // through the group-value event, then shown as its group.
    QString recordValueText(PivotValue value) const;
    void setOnCalculateCustomSummary(CustomSummaryHandler handler);
    bool hasCustomSummaryHandler() const { return static_cast<bool>(onCustomSummary_); }
    // The custom-summary handler may run on several threads at once (it keeps no state
    // and only reads field values), which lets a recalculation use all cores.
    bool customSummaryConcurrent() const { return customSummaryConcurrent_; }
    void setCustomSummaryConcurrent(bool concurrent) { customSummaryConcurrent_ = concurrent; }

    // The field's value of a source record (before any group-value event), in its value
    // type; empty for a null, an unbound field or a record out of range.
    PivotValue GetValueByRecordIndex(int record) const;
    // Typed reads for custom summaries over many records. A null reads as 0.
    bool isNullAt(int record) const { return reader_.isNull(record); }
    // The bound column's reader, for handlers that read many records of a known kind.
    const ColumnReader& reader() const { return reader_; }
    // Loads a record's value into the cache ahead of its use (a hint; no effect on values).
    void prefetch(int record) const { reader_.prefetch(record); }
    inline format::Money moneyAt(int record) const;
    inline double realAt(int record) const;
    inline std::int64_t integerAt(int record) const;
    // A date or date-time column's value as a date-time stamp (days * ticksPerDay + ticks
    // of 1/10000 s; a date at its midnight), read in place; 0 for a null and for columns
    // of other kinds. Lets a custom summary compare and subtract the dates of many records.
    inline std::int64_t dateTimeStampAt(int record) const;

    // The distinct group values of the field over all source records, in display order.
    std::vector<PivotValue> GetGroupValueList() const;
    int groupValueCount() const;
    // The text a group value is shown with (the display-text event included).
    QString groupValueDisplayText(const PivotValue& value) const;

    // Expanded state of every group of the field.
    void expandAll();
    void collapseAll();

private:
    friend class PivotEngine;
    friend class PivotComputation;
    friend class GroupIndex;

    PivotField(PivotEngine* engine, int index) : engine_(engine), index_(index) { refreshCellFormat(); }
    void changed(bool regroup = false);
    // Compiles cellFormat_ again after a change of the field or of its column.
    void refreshCellFormat();
    PivotValue convertRaw(int record) const;
    // The typed reads of the columns that need a conversion (and of nulls).
    format::Money convertedMoneyAt(int record) const;
    double convertedRealAt(int record) const;
    std::int64_t convertedIntegerAt(int record) const;

    PivotEngine* engine_;
    int index_;
    QString name_;
    QString caption_;
    QString columnName_;
    PivotArea area_ = PivotArea::Filter;
    int areaIndex_ = 0;
    std::uint8_t allowedAreas_ = AllowAll;
    bool visible_ = true;
    bool hidden_ = false;
    int tag_ = 0;
    ValueType valueType_ = ValueType::Auto;
    format::FloatFormat displayFormat_;
    format::FloatFormat cellFormat_;
    SummaryType summaryType_ = SummaryType::Sum;
    SummaryVariation summaryVariation_ = SummaryVariation::None;
    SortOrder sortOrder_ = SortOrder::Ascending;
    bool groupsExpanded_ = true;
    std::vector<SummaryType> customTotals_;
    bool showTotals_ = true;
    bool hasFilter_ = false;
    std::vector<PivotValue> filterValues_;
    int topValueCount_ = 0;
    bool topValueShowOthers_ = false;
    SortBySummary sortBySummary_;
    std::vector<PivotValue> noValueMarkers_;
    GroupValueHandler onGroupValue_;
    GroupValueDisplayTextHandler onGroupText_;
    CustomSummaryHandler onCustomSummary_;
    bool customSummaryConcurrent_ = false;

    // Bound to the current source by the engine.
    int column_ = -1;
    ColumnReader reader_;
};

// `value` in the given value type: numbers convert among themselves (to money rounded
// half to even), dates to date-times, anything to its display text; what cannot
// convert becomes empty. Auto leaves the value as it is.
PivotValue convertToValueType(const PivotValue& value, ValueType type);

format::Money PivotField::moneyAt(int record) const
{
    if (reader_.kind() == ColumnKind::Money && !reader_.isNull(record))
        return format::Money::fromRaw(reader_.integer(record));
    return convertedMoneyAt(record);
}

double PivotField::realAt(int record) const
{
    if (reader_.kind() == ColumnKind::Real && !reader_.isNull(record))
        return reader_.real(record);
    return convertedRealAt(record);
}

std::int64_t PivotField::integerAt(int record) const
{
    if (reader_.kind() == ColumnKind::Integer && !reader_.isNull(record))
        return reader_.integer(record);
    return convertedIntegerAt(record);
}

std::int64_t PivotField::dateTimeStampAt(int record) const
{
    if (reader_.isNull(record))
        return 0;
    switch (reader_.kind()) {
    case ColumnKind::DateTime:
        return reader_.integer(record);
    case ColumnKind::Date:
        return reader_.integer(record) * temporal::ticksPerDay;
    default:
        return 0;
    }
}

} // namespace platform::pivot

#pragma once

#include "platform/pivot/pivotfield.h"
#include "platform/pivot/pivotvalue.h"

#include <QString>
#include <cstdint>
#include <deque>
#include <vector>

namespace platform::pivot {

class PivotEngine;

// A group of a row or column tree: one value of one field under its parent group.
// The root of each tree stands for the grand total; an "others" group collects the
// groups that Top-N leaves out.
class PivotGroupItem
{
public:
    // The field the group belongs to; none for the root.
    const PivotField* field() const { return field_; }
    const PivotGroupItem* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    const PivotGroupItem* child(int i) const { return children_[static_cast<std::size_t>(i)]; }
    // 0 for the root, 1 for the groups of the area's first field, ...
    int level() const { return level_; }
    bool isRoot() const { return parent_ == nullptr; }
    bool isOthers() const { return others_; }
    // The group value; empty for the root and the others group.
    const PivotValue& value() const { return value_; }
    const QString& displayText() const { return text_; }
    // Whether the group shows its children (a group without children is never expanded).
    bool expanded() const { return expanded_ && !children_.empty(); }
    PivotArea area() const { return area_; }

private:
    friend class PivotComputation;
    friend class PivotEngine;

    const PivotField* field_ = nullptr;
    const PivotGroupItem* parent_ = nullptr;
    std::vector<const PivotGroupItem*> children_;
    int level_ = 0;
    bool others_ = false;
    bool expanded_ = true;
    PivotArea area_ = PivotArea::Row;
    PivotValue value_;
    QString text_;
    // Internal numbering: the group's id in its tree, its field ordinal (-1 for the
    // root and others) and its leaves' range in the tree's display order.
    int id_ = 0;
    int ordinal_ = -1;
    int leafBegin_ = 0;
    int leafEnd_ = 0;
};

// One row or column of what the cross-tab shows, or a header above them. A value
// item shows a group (expanded groups are followed by their total item); the grand
// total item shows the root; data items split a row or column per data field.
class PivotViewItem
{
public:
    enum class Kind : std::uint8_t
    {
        Value,
        Total,
        GrandTotal,
        DataField,
    };

    Kind kind() const { return kind_; }
    bool isTotal() const { return kind_ == Kind::Total; }
    bool isGrandTotal() const { return kind_ == Kind::GrandTotal; }
    bool isDataField() const { return kind_ == Kind::DataField; }
    // The enclosing item: a data item's group (none under the grand total), a value
    // item's parent group; top-level items have none.
    const PivotViewItem* parent() const { return parent_; }
    // The group field of a value or total item, the data field of a data item, none for
    // the grand total.
    const PivotField* field() const { return field_; }
    // The group whose cells the item shows (the root for the grand total).
    const PivotGroupItem* group() const { return group_; }
    // For a total line of custom totals: the summary it shows; for others Sum and false.
    bool hasCustomTotalKind() const { return customTotal_; }
    SummaryType totalKind() const { return totalKind_; }
    // The data field's position among the shown data fields; -1 for group items.
    int dataIndex() const { return dataIndex_; }
    const QString& displayText() const { return text_; }
    // Position among the view's rows or columns; -1 for header items above them.
    int index() const { return index_; }

private:
    friend class PivotComputation;

    Kind kind_ = Kind::Value;
    const PivotViewItem* parent_ = nullptr;
    const PivotField* field_ = nullptr;
    const PivotGroupItem* group_ = nullptr;
    bool customTotal_ = false;
    SummaryType totalKind_ = SummaryType::Sum;
    int dataIndex_ = -1;
    int index_ = -1;
    QString text_;
};

// The records of a cell, as record indexes of the source: a leaf cell's in dataset
// order; a total's group by group in display order, each group in dataset order.
class PivotRecordList
{
public:
    PivotRecordList() = default;
    PivotRecordList(const std::int32_t* data, int size) : data_(data), size_(size) {}

    int size() const { return size_; }
    int count() const { return size_; }
    bool empty() const { return size_ == 0; }
    int operator[](int i) const { return data_[i]; }
    const std::int32_t* begin() const { return data_; }
    const std::int32_t* end() const { return data_ + size_; }

private:
    const std::int32_t* data_ = nullptr;
    int size_ = 0;
};

// Where a custom summary gets the values of its cell's records laid out in record-list
// order. The engine gathers a column once per calculation into the order of its record
// index, so a handler reads memory sequentially instead of one scattered value per record.
class PivotCellValues
{
public:
    virtual ~PivotCellValues() = default;
    // The current cell's records in record-list order, built on first need (a total's
    // records lie in several places of the engine's index); valid until the handler
    // returns. Their count, without building them.
    virtual PivotRecordList records() = 0;
    virtual int recordCount() = 0;
    // moneyAt of every record of the current cell, in record-list order; valid until the
    // handler returns.
    virtual const format::Money* moneys(const PivotField& field) = 0;
    // The record list in parts, each a run of records that lie together in the engine's
    // memory, in record-list order; the same per part, read in place.
    virtual int partCount() = 0;
    virtual PivotRecordList part(int index) = 0;
    virtual const format::Money* moneys(const PivotField& field, int part) = 0;
};

// What a custom-summary handler gets for one cell of one data field: the cell's records
// and the place for its value. A cell whose handler sets nothing stays empty.
class PivotCustomSummary
{
public:
    // Records come from `values` where given (`records` is then not read), else from
    // `records`.
    PivotCustomSummary(PivotField& dataField, PivotRecordList records, const PivotGroupItem* row,
                       const PivotGroupItem* column, PivotCellValues* values = nullptr)
        : field_(dataField), records_(records), recordsReady_(values == nullptr), row_(row), column_(column),
          values_(values)
    {}

    PivotField& dataField() const { return field_; }
    // The cell's records: a leaf's in dataset order, a total's group by group in display
    // order, each group in dataset order.
    const PivotRecordList& Records() const
    {
        if (!recordsReady_) {
            records_ = values_->records();
            recordsReady_ = true;
        }
        return records_;
    }
    // Records().size() without building a total's list.
    int recordCount() const { return recordsReady_ ? records_.size() : values_->recordCount(); }
    // field.moneyAt(Records()[i]) for every i, as one array: the fast way for a handler to
    // sum money over many records. A total's values are copied together; a handler that
    // only sums reads them in place through partCount, part and moneys(field, part).
    // Valid until the handler returns.
    const format::Money* moneys(const PivotField& field)
    {
        if (values_)
            return values_->moneys(field);
        // Cells outside the main calculation (sorting by a custom summary, the empty
        // cell) read record by record. Earlier arrays stay where they are when this one
        // is added: their vectors move, their buffers do not.
        fallback_.emplace_back();
        std::vector<format::Money>& out = fallback_.back();
        out.reserve(static_cast<std::size_t>(records_.size()));
        for (int r : records_)
            out.push_back(field.moneyAt(r));
        return out.data();
    }
    // The record list in parts (one for a leaf cell, one per run of a total's groups
    // that lie apart), in record-list order, and moneyAt of each part's records.
    int partCount() const
    {
        if (values_)
            return values_->partCount();
        return records_.empty() ? 0 : 1;
    }
    PivotRecordList part(int index) const { return values_ ? values_->part(index) : records_; }
    const format::Money* moneys(const PivotField& field, int part)
    {
        return values_ ? values_->moneys(field, part) : moneys(field);
    }
    // The cell's row and column groups (roots for grand totals); none for the value
    // every cell without records shows.
    const PivotGroupItem* rowItem() const { return row_; }
    const PivotGroupItem* columnItem() const { return column_; }

    // Sets the cell's value of the summary kind; the custom kind is what a custom field
    // shows. An empty value leaves the cell empty.
    void SetSummaryByIndex(SummaryType kind, const PivotValue& value)
    {
        if (kind == SummaryType::Custom)
            value_ = value;
    }
    void SetSummaryByIndex(SummaryType kind, format::Money value)
    {
        SetSummaryByIndex(kind, PivotValue::money(value));
    }
    void SetSummaryByIndex(SummaryType kind, double value)
    {
        SetSummaryByIndex(kind, PivotValue::real(value));
    }
    void SetSummaryByIndex(SummaryType kind, std::int64_t value)
    {
        SetSummaryByIndex(kind, PivotValue::integer(value));
    }
    void SetSummaryByIndex(SummaryType kind, int value)
    {
        SetSummaryByIndex(kind, PivotValue::integer(value));
    }
    void SetSummaryByIndex(SummaryType kind, const QString& value)
    {
        SetSummaryByIndex(kind, PivotValue::text(value));
    }

    const PivotValue& value() const { return value_; }

private:
    PivotField& field_;
    mutable PivotRecordList records_;
    mutable bool recordsReady_;
    const PivotGroupItem* row_;
    const PivotGroupItem* column_;
    PivotCellValues* values_;
    // Empty until a cell outside the main calculation asks (a deque would allocate for
    // every cell).
    std::vector<std::vector<format::Money>> fallback_;
    PivotValue value_;
};

// A cell of the cross-tab independent of the data fields: a row group and a column
// group (either may be a root, for grand totals), with the summary kind of a custom
// total line where the cell lies on one.
class PivotCrossCell
{
public:
    PivotCrossCell() = default;
    PivotCrossCell(const PivotEngine* engine, const PivotGroupItem* row, const PivotGroupItem* column,
                   bool customTotal = false, SummaryType totalKind = SummaryType::Sum)
        : engine_(engine), row_(row), column_(column), customTotal_(customTotal), totalKind_(totalKind)
    {}

    bool isValid() const { return engine_ != nullptr; }
    const PivotEngine* engine() const { return engine_; }
    const PivotGroupItem* rowItem() const { return row_; }
    const PivotGroupItem* columnItem() const { return column_; }
    bool hasCustomTotalKind() const { return customTotal_; }
    SummaryType totalKind() const { return totalKind_; }

    // The summary of a shown data field (position among the data fields), its
    // variation applied; and its text through the field's display format.
    PivotValue value(int dataIndex) const;
    QString displayText(int dataIndex) const;
    // The cell's records in cell order.
    std::vector<std::int32_t> records() const;
    int recordCount() const;

private:
    const PivotEngine* engine_ = nullptr;
    const PivotGroupItem* row_ = nullptr;
    const PivotGroupItem* column_ = nullptr;
    bool customTotal_ = false;
    SummaryType totalKind_ = SummaryType::Sum;
};

} // namespace platform::pivot

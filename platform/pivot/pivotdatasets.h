#pragma once

#include "platform/dataset/dataset.h"
#include "platform/pivot/pivotitems.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform::pivot {

class PivotEngine;
class PivotField;

// A dataset derived from a cross-tab: its records are rebuilt from the cross-tab's
// results. While synchronised it rebuilds after every change of the cross-tab and
// reports each rebuild (data-changed event and signal); switching synchronisation on
// rebuilds at once (setting the state it already has does nothing: rebuild() forces
// one); while off it keeps its content. Each field remembers the cross-tab field it
// comes from and carries a tag.
class PivotDerivedDataset : public dataset::Dataset
{
    Q_OBJECT

public:
    // Called for every field before the dataset makes it; the handler may adjust the
    // definition (the size of a text field, say).
    using CreateFieldHandler =
        std::function<void(PivotDerivedDataset&, const PivotField&, dataset::FieldDef&)>;
    using DataChangedHandler = std::function<void(PivotDerivedDataset&)>;

    explicit PivotDerivedDataset(PivotEngine& engine, QObject* parent = nullptr);

    PivotEngine* engine() const { return engine_; }
    bool SynchronizeData() const { return synchronize_; }
    void setSynchronizeData(bool on);

    // The cross-tab field and the tag of dataset field `index`.
    const PivotField* pivotField(int index) const;
    int fieldTag(int index) const;

    CreateFieldHandler onCreateField;
    DataChangedHandler onDataChanged;

    // Builds the content from the cross-tab's current results now.
    void rebuild();

signals:
    void dataChanged();

protected:
    struct FieldPlan
    {
        const PivotField* field;
        int tag;
        dataset::FieldDef def;
    };
    // The fields of the next content, and its records appended through `appender`.
    virtual std::vector<FieldPlan> columns() const = 0;
    virtual void fill(dataset::RowAppender& appender, const std::vector<FieldPlan>& columns) = 0;

    // Appends `value` converted to the column's type (empty when it does not convert).
    static void append(dataset::Column& column, dataset::DataType type, const PivotValue& value);
    static dataset::DataType typeOf(ValueType type);

private:
    void engineChanged();

    QPointer<PivotEngine> engine_;
    bool synchronize_ = false;
    std::vector<const PivotField*> pivotFields_;
    std::vector<int> tags_;
};

// The shown cells as flat records: one field per row-area and column-area field (tag
// 2 and 1) and one per shown data field (tag 4), captions equal to the fields'. It
// holds one record per cell of a shown group row and a shown group column that has
// records: no total or grand-total lines (they would count twice in sums) and no data
// fields that are not shown. A collapsed group leaves the fields below it empty.
class PivotSummaryDataset : public PivotDerivedDataset
{
    Q_OBJECT

public:
    using PivotDerivedDataset::PivotDerivedDataset;

protected:
    std::vector<FieldPlan> columns() const override;
    void fill(dataset::RowAppender& appender, const std::vector<FieldPlan>& columns) override;
};

// The records behind the selected cells: one field per cross-tab field in field-list
// order (named by the field's name, else its column, made unique; caption and
// visibility the field's; tag the field's area + 1), one record per source record of
// any selected cell, each once, in cell order. Selection is by view position, so it
// survives recalculation.
class PivotDrillDownDataset : public PivotDerivedDataset
{
    Q_OBJECT

public:
    using PivotDerivedDataset::PivotDerivedDataset;

    // Cells as (view row, view column); a change rebuilds when synchronised.
    void setSelection(std::vector<std::pair<int, int>> cells);
    const std::vector<std::pair<int, int>>& selection() const { return selection_; }
    // A fixed cross cell instead of a selection (valid until the cross-tab recalculates).
    void setCell(const PivotCrossCell& cell);

protected:
    std::vector<FieldPlan> columns() const override;
    void fill(dataset::RowAppender& appender, const std::vector<FieldPlan>& columns) override;

private:
    std::vector<std::pair<int, int>> selection_;
    PivotCrossCell cell_;
};

// A drill-down dataset over the records of one cell, filled at once (not synchronised).
std::unique_ptr<PivotDrillDownDataset> CreateDrillDownDataSource(const PivotCrossCell& cell);

} // namespace platform::pivot

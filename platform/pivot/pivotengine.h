#pragma once

#include "platform/pivot/pivotfield.h"
#include "platform/pivot/pivotfilter.h"
#include "platform/pivot/pivotitems.h"
#include "platform/pivot/pivotsource.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace platform::pivot {

class GroupIndex;
class PivotComputation;

// Which totals the cross-tab shows.
struct PivotOptions
{
    bool columnTotals = true;
    bool rowTotals = true;
    bool columnGrandTotals = true;
    bool rowGrandTotals = true;
    // Whether a group with a single child still shows its total line, and the grand
    // total a single top-level group.
    bool totalsForSingleValues = false;
    bool grandTotalsForSingleValues = false;
    // Where the data fields split the cells: one column (or row) per data field.
    PivotArea dataFieldArea = PivotArea::Column;
    // Captions of the grand-total column and row; empty for the common text.
    QString columnGrandTotalText;
    QString rowGrandTotalText;
};

// The texts the cross-tab shows by itself; the program's localizer may replace them
// at start-up.
struct PivotTexts
{
    QString grandTotal = QStringLiteral("Общий итог");
    // "%s" stands for the group's text.
    QString groupTotal = QStringLiteral("%s итог");
    QString others = QStringLiteral("Остальные");
    QString sumTotal = QStringLiteral("%s Сумма");
    QString countTotal = QStringLiteral("%s Количество");
    QString minTotal = QStringLiteral("%s Минимум");
    QString maxTotal = QStringLiteral("%s Максимум");
    QString averageTotal = QStringLiteral("%s Среднее");
    QString customTotal = QStringLiteral("%s Особый");
};
PivotTexts& pivotTexts();

// The cross-tab engine: from a source's records and a field list it computes the row
// and column trees, every cell's summaries with totals and grand totals, and the view
// that widgets, exports, charts and derived datasets read.
//
// Every change (layout, filters, sort, Top-N, data) marks the results stale and emits
// changed(); the next read recalculates, synchronously, using worker threads inside.
// Built-in summaries are rolled up from leaf cells; custom summaries run per cell on
// the cell's own records. Results do not depend on the thread count: every cell's sum
// adds its records in dataset order and totals combine leaf cells in a fixed order.
class PivotEngine : public QObject
{
    Q_OBJECT

public:
    explicit PivotEngine(QObject* parent = nullptr);
    ~PivotEngine() override;

    // The records to compute from; none gives an empty cross-tab. The fields keep their
    // layout and bind again to the columns of their names.
    void setSource(const PivotSource* source);
    const PivotSource* source() const { return source_; }
    // The current source's records changed (reloaded, edited).
    void sourceDataChanged();

    // Fields in field-list order.
    PivotField& addField(const QString& caption = {}, const QString& columnName = {},
                         PivotArea area = PivotArea::Filter, int areaIndex = -1);
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    PivotField& field(int index) const { return *fields_[static_cast<std::size_t>(index)]; }
    // The first field, in field-list order, whose caption equals `caption` regardless of
    // case; none when no field has it.
    PivotField* GetFieldByName(const QString& caption) const;
    // The visible fields of an area in area order.
    std::vector<PivotField*> areaFields(PivotArea area) const;

    const PivotOptions& options() const { return options_; }
    void setOptions(const PivotOptions& options);
    const PivotFilter& prefilter() const { return prefilter_; }
    void setPrefilter(PivotFilter filter);
    bool prefilterActive() const { return prefilterActive_; }
    void setPrefilterActive(bool active);
    // Threads of a recalculation; 0 for all cores.
    int threadCount() const { return threadCount_; }
    void setThreadCount(int threads);

    // Changes between beginUpdate and endUpdate emit changed() once, at the end.
    void beginUpdate();
    void endUpdate();
    // Recalculates now if anything changed since the last calculation.
    void recalculate() const;
    // Drops the group indexes, so the next calculation builds them afresh.
    void dropIndexes();
    // Builds the group indexes of the fields in the row and column areas and of the
    // filtered fields now (a calculation builds what it misses itself).
    void buildIndexes() const;
    // Marks the results stale, indexes kept: the next read recalculates everything.
    void invalidate();

    // Expanded state of groups; kept across recalculations and reopening by value.
    void setExpanded(const PivotGroupItem& group, bool expanded);
    void expandAll();
    void collapseAll();
    // Expands or collapses every group of one field.
    void setFieldExpanded(PivotField& field, bool expanded);

    // The trees; their roots stand for the grand totals.
    const PivotGroupItem& rowRoot() const;
    const PivotGroupItem& columnRoot() const;
    // The data fields shown, in data-area order.
    const std::vector<PivotField*>& dataFields() const;

    // What is shown: rows and columns (the innermost items of each header).
    int viewRowCount() const;
    int viewColumnCount() const;
    const PivotViewItem* viewRowItem(int row) const;
    const PivotViewItem* viewColumnItem(int column) const;
    // The cross cell at (row, column) of the view, and the data field position it shows.
    PivotCrossCell crossCell(int row, int column) const;
    int cellDataIndex(int row, int column) const;
    PivotValue cellValue(int row, int column) const;
    QString cellDisplayText(int row, int column) const;

    // The summary of the data field at `dataIndex` in a cross cell, with its variation.
    PivotValue cellSummary(const PivotCrossCell& cell, int dataIndex) const;
    QString formatValue(const PivotField& dataField, const PivotValue& value) const;
    std::vector<std::int32_t> cellRecords(const PivotCrossCell& cell) const;
    int cellRecordCount(const PivotCrossCell& cell) const;

    // Memory held for the current results and indexes, and the part of it that grows
    // with the record count.
    std::size_t memoryBytes() const;
    std::size_t perRecordBytes() const;

    // Internal: fields report their changes here.
    void fieldChanged(PivotField& field, bool regroup);
    const GroupIndex& groupIndex(const PivotField& field) const;
    bool isExpanded(const PivotField& field, const QString& pathKey) const;
    // The key of a group's expanded state: its fields and values from the top.
    static QString groupPathKey(const PivotGroupItem& group);

signals:
    // Something that changes the results or the view changed.
    void changed();
    // A recalculation finished.
    void recalculated();

private:
    friend class PivotComputation;

    void markDirty(bool viewOnly = false);
    void ensureCalculated() const;
    void bindFields() const;

    const PivotSource* source_ = nullptr;
    std::vector<std::unique_ptr<PivotField>> fields_;
    PivotOptions options_;
    PivotFilter prefilter_;
    bool prefilterActive_ = true;
    int threadCount_ = 0;
    int updateDepth_ = 0;
    bool changedPending_ = false;
    // Expanded states that differ from their field's default, by field and value path.
    QHash<QString, bool> expandedOverrides_;

    mutable bool dirty_ = true;
    mutable bool viewDirty_ = true;
    mutable std::vector<std::unique_ptr<GroupIndex>> indexes_;
    mutable std::unique_ptr<PivotComputation> result_;
};

} // namespace platform::pivot

#pragma once

#include "platform/dataset/datasource.h"
#include "platform/export/getfilename.h"
#include "platform/pivot/pivotdatasets.h"
// The datasets are members: their guarded pointer to the engine needs the whole class.
#include "platform/pivot/pivotengine.h"

#include <QEvent>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QMenu;

namespace platform::pivot {
class PivotGrid;
class PivotField;
} // namespace platform::pivot

namespace platform::grid {
class ChartView;
class Grid;
class GridColumn;
class GridLevel;
class TableView;
} // namespace platform::grid

// The two messages the linked views post to themselves. Posting defers the work until
// the cross-tab has finished the recalculation that announced the change.
inline constexpr QEvent::Type CM_APPLYBESTFIT = static_cast<QEvent::Type>(1025);
inline constexpr QEvent::Type CM_UPDATEGRIDVIEW = static_cast<QEvent::Type>(1026);

// Fit the column widths of a table view once the view has repainted with its new columns.
class ApplyBestFitMessage : public QEvent
{
public:
    explicit ApplyBestFitMessage(QWidget* view) : QEvent(CM_APPLYBESTFIT), view_(view) {}
    QWidget* view() const { return view_; }

private:
    QPointer<QWidget> view_;
};

// Rebuild the view of the level with this tag.
class UpdateGridViewMessage : public QEvent
{
public:
    explicit UpdateGridViewMessage(int levelTag) : QEvent(CM_UPDATEGRIDVIEW), levelTag_(levelTag) {}
    int levelTag() const { return levelTag_; }

private:
    int levelTag_;
};

// The grid under the sales cross-tab: its cells as a flat table with footer sums
// ("Таблица"), as a chart ("График") and the records behind the selected cells
// ("Детализация ячейки"). Nothing is designed column by column: the views are rebuilt
// from the cross-tab's summary and drill-down datasets whenever these change, and only
// the dataset of the shown level follows the cross-tab, so a hidden level costs nothing.
// The grid is hidden until "Видимость таблицы" is ticked; while it is hidden no view is
// rebuilt.
class SalesLinkedViews : public QWidget
{
    Q_OBJECT

public:
    // The export prompt of the owning window: default file name and filter index in, the
    // confirmed path out (empty when the user cancelled).
    using FileNamePrompt = std::function<platform::exporting::ExportTarget(const platform::exporting::ExportPrompt&)>;

    // `pivotGrid` is the sales cross-tab and must already show its engine. `visibilityBox`
    // ("Видимость таблицы", may be none) drives the grid's visibility. Without
    // `getFileName` the export asks through the main window's export filter.
    SalesLinkedViews(platform::pivot::PivotGrid& pivotGrid, QAbstractButton* visibilityBox,
                     FileNamePrompt getFileName = {}, QWidget* parent = nullptr);
    ~SalesLinkedViews() override;

    platform::pivot::PivotGrid* GetPivotGrid() const { return pivotGrid_; }

    platform::pivot::PivotSummaryDataset cxPivotGridSummaryDataSetVolumeOfSell;
    platform::pivot::PivotDrillDownDataset cxPivotGridDrillDownDataSetVolumeOfSell;
    platform::dataset::DataSource DSSummaryDataSet;
    platform::dataset::DataSource DSDrillDown;

    std::unique_ptr<platform::grid::TableView> SummaryDBTableView;
    std::unique_ptr<platform::grid::ChartView> SummaryDBChartView;
    std::unique_ptr<platform::grid::TableView> DrillDownDBTableView;
    platform::grid::Grid* cxGrid10 = nullptr;
    platform::grid::GridLevel* cxGrid10Level1 = nullptr;
    platform::grid::GridLevel* cxGrid10Level2 = nullptr;
    platform::grid::GridLevel* cxGrid10Level3 = nullptr;

    // The grid's popup menu: "Excel", "Печать" and the export items that stay hidden.
    QMenu* PopupMenuGrid10 = nullptr;
    QAction* E1 = nullptr;
    QAction* ExportTextItem = nullptr;
    QAction* ExportXmlItem = nullptr;
    QAction* PrintItem = nullptr;

    // The rebuilds, also run directly by the messages.
    void UpdateSummaryTableView();
    void UpdateDrillDownTableView();
    void UpdateSummaryChartView();
    // Footer sums of a table view: the cross-tab's data fields that hold numbers, matched
    // to the view's columns by caption.
    void CreateFooterSummary(platform::grid::TableView& view);

    // Series and data groups of a chart view by the tags of a derived dataset's fields:
    // column and row fields (1, 2) become data groups, data fields (4) series.
    static void FillChartByFieldTags(platform::grid::ChartView& chart,
                                     const platform::pivot::PivotDerivedDataset& data);

public slots:
    void cxCheckVisiableGrid10Click(bool checked);
    void PivotGridDataSetDataChanged();
    void cxGrid10ActiveTabChanged(platform::grid::GridLevel* level);
    // "Excel": the shown table to an XLSX file.
    void E1Click();
    // "Печать": asks the owning window to preview the grid's print link.
    void cxButton20Click();

signals:
    // The print link of the grid (15) is to become current and be previewed.
    void printLinkRequested(int linkNumber);

protected:
    bool event(QEvent* event) override;

private:
    void CMApplyBestFit(const ApplyBestFitMessage& message);
    void CMUpdateGridView(const UpdateGridViewMessage& message);
    void PivotGridDataSetCreateField(const platform::pivot::PivotField& pivotField,
                                     platform::dataset::FieldDef& def) const;
    void rebuildTableView(platform::grid::TableView& view);
    static platform::grid::GridColumn* ColumnByCaption(platform::grid::TableView& view,
                                                       const QString& caption);
    static void CreateFooterSummaryCell(platform::grid::GridColumn& column);

    bool gridVisible() const;
    // Messages go only to a window that exists on the screen's side.
    bool hasWindowHandle() const;
    void postMessage(QEvent* message);
    // The table view an export writes: the shown one, or the summary table behind the chart.
    platform::grid::TableView& exportedView();

    platform::pivot::PivotGrid* pivotGrid_;
    FileNamePrompt getFileName_;
};

/*
 * Shows the sales cross-tab's cells in a tabbed grid under it: a table and a chart of the summary
 * dataset, and a table of the drill-down dataset, both datasets built from the cross-tab's engine.
 * A dataset's dataChanged reaches PivotGridDataSetDataChanged, which posts an
 * UpdateGridViewMessage for the active level. event() later runs the matching rebuild. A table
 * rebuild recreates columns and footer sums, then posts an ApplyBestFitMessage so widths are
 * fitted after the repaint. Changing tabs leaves only the dataset of the shown level synchronized,
 * and the popup menu exports the shown table to XLSX or emits printLinkRequested.
 */
#include "workspace/SalesLinkedViews.h"

#include "platform/dataset/dataset.h"
#include "platform/dataset/field.h"
#include "platform/export/getfilename.h"
#include "platform/export/gridexport.h"
#include "platform/grid/chartview.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "platform/pivot/datasetpivotsource.h"
#include "platform/pivot/pivotengine.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "platform/ui/guard.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QVBoxLayout>
#include <stdexcept>

using platform::grid::ChartView;
using platform::grid::GridColumn;
using platform::grid::GridLevel;
using platform::grid::SummaryKind;
using platform::grid::TableView;
using platform::pivot::PivotArea;
using platform::pivot::PivotDerivedDataset;
using platform::pivot::PivotField;

namespace {

// Level tags travel in UpdateGridViewMessage and pick the rebuild in CMUpdateGridView, so the
// three must stay distinct and match the tags given to addLevel.
constexpr int kTableLevelTag = 0;
constexpr int kChartLevelTag = 1;
// Only this tag switches the drill-down dataset on in cxGrid10ActiveTabChanged; the other two keep
// the summary dataset synchronized.
constexpr int kDrillDownLevelTag = 2;

// Field tags of the derived datasets: the cross-tab area of the field plus one.
constexpr int kColumnFieldTag = 1;
constexpr int kRowFieldTag = 2;
// FillChartByFieldTags looks only at tags 1, 2 and 4, so a field with any other tag adds neither a
// data group nor a series.
constexpr int kDataFieldTag = 4;

// The print link of the main window's printer that prints this grid.
constexpr int kGridPrintLink = 15;

// Throws before any dataset is built when the grid has no engine, so both derived datasets start
// from the same existing engine.
platform::pivot::PivotEngine& engineOf(platform::pivot::PivotGrid& grid)
{
    if (!grid.engine())
        throw std::invalid_argument("SalesLinkedViews: the cross-tab has no engine");
    return *grid.engine();
}

// Runs `end` when the scope is left, by a return or an exception.
template <class End> class ScopeEnd
{
public:
    // Takes the callable by value; the lambdas in this file capture the view or chart by
    // reference, so that object must outlive the ScopeEnd.
    explicit ScopeEnd(End end) : end_(std::move(end)) {}
    // Copying is deleted, so each end callable is run by exactly one ScopeEnd, once, when that
    // object is destroyed.
    ~ScopeEnd() { end_(); }
    ScopeEnd(const ScopeEnd&) = delete;
    ScopeEnd& operator=(const ScopeEnd&) = delete;

private:
    End end_;
};

} // namespace

// Members initialize in declaration order, so both datasets exist before the data sources take
// their addresses, and engineOf runs once per dataset.
SalesLinkedViews::SalesLinkedViews(platform::pivot::PivotGrid& pivotGrid, QAbstractButton* visibilityBox,
                                   FileNamePrompt getFileName, QWidget* parent)
    : QWidget(parent), cxPivotGridSummaryDataSetVolumeOfSell(engineOf(pivotGrid)),
      cxPivotGridDrillDownDataSetVolumeOfSell(engineOf(pivotGrid)),
      DSSummaryDataSet(&cxPivotGridSummaryDataSetVolumeOfSell),
      DSDrillDown(&cxPivotGridDrillDownDataSetVolumeOfSell),
      SummaryDBTableView(std::make_unique<TableView>()), SummaryDBChartView(std::make_unique<ChartView>()),
      DrillDownDBTableView(std::make_unique<TableView>()), pivotGrid_(&pivotGrid),
      getFileName_(std::move(getFileName))
{
    setObjectName(QStringLiteral("SalesLinkedViews"));
    cxPivotGridSummaryDataSetVolumeOfSell.setObjectName(
        QStringLiteral("cxPivotGridSummaryDataSetVolumeOfSell"));
    cxPivotGridDrillDownDataSetVolumeOfSell.setObjectName(
        QStringLiteral("cxPivotGridDrillDownDataSetVolumeOfSell"));
    DSSummaryDataSet.setObjectName(QStringLiteral("DSSummaryDataSet"));
    DSDrillDown.setObjectName(QStringLiteral("DSDrillDown"));

    // Both derived datasets get the same field hook and the same change slot, so string sizes and
    // rebuild posting work alike for summary and drill-down.
    for (PivotDerivedDataset* data :
         {static_cast<PivotDerivedDataset*>(&cxPivotGridSummaryDataSetVolumeOfSell),
          static_cast<PivotDerivedDataset*>(&cxPivotGridDrillDownDataSetVolumeOfSell)}) {
        // Called as each derived field is defined, letting PivotGridDataSetCreateField copy the
        // size of the matching database string field.
        data->onCreateField = [this](PivotDerivedDataset&, const PivotField& field,
                                     platform::dataset::FieldDef& def) {
            PivotGridDataSetCreateField(field, def);
        };
        connect(data, &PivotDerivedDataset::dataChanged, this,
                &SalesLinkedViews::PivotGridDataSetDataChanged);
    }
    // The drill-down dataset follows the cells the user selects in the cross-tab.
    pivotGrid.setDrillDownDataset(&cxPivotGridDrillDownDataSetVolumeOfSell);

    SummaryDBTableView->setObjectName(QStringLiteral("SummaryDBTableView"));
    // The table and the chart read the same data source, so they show the same summary rows; only
    // the active level's view is rebuilt by a message.
    SummaryDBTableView->setDataSource(&DSSummaryDataSet);
    SummaryDBTableView->setFooterVisible(true);

    SummaryDBChartView->setObjectName(QStringLiteral("SummaryDBChartView"));
    SummaryDBChartView->setDataSource(&DSSummaryDataSet);
    SummaryDBChartView->setActiveDiagram(ChartView::Diagram::Column);
    SummaryDBChartView->setToolBoxVisible(true);

    DrillDownDBTableView->setObjectName(QStringLiteral("DrillDownDBTableView"));
    DrillDownDBTableView->setDataSource(&DSDrillDown);
    DrillDownDBTableView->setNoDataText(QStringLiteral("Нет данных"));

    // The grid is a child of this widget; the three views stay owned by their unique_ptrs and the
    // levels get raw pointers to them.
    cxGrid10 = new platform::grid::Grid(this);
    cxGrid10->setObjectName(QStringLiteral("cxGrid10"));
    cxGrid10->setFixedHeight(200);
    cxGrid10->setLevelTabsVisible(true);
    // Tabs appear in this order with tags 0, 1 and 2, the same values CMUpdateGridView switches
    // on.
    cxGrid10Level1 = cxGrid10->addLevel(QStringLiteral("Таблица"), kTableLevelTag, SummaryDBTableView.get());
    cxGrid10Level1->setObjectName(QStringLiteral("cxGrid10Level1"));
    cxGrid10Level2 = cxGrid10->addLevel(QStringLiteral("График"), kChartLevelTag, SummaryDBChartView.get());
    cxGrid10Level2->setObjectName(QStringLiteral("cxGrid10Level2"));
    cxGrid10Level3 = cxGrid10->addLevel(QStringLiteral("Детализация ячейки"), kDrillDownLevelTag,
                                        DrillDownDBTableView.get());
    cxGrid10Level3->setObjectName(QStringLiteral("cxGrid10Level3"));
    // Hidden until the visibility box says otherwise; while hidden, PivotGridDataSetDataChanged
    // posts no rebuild.
    cxGrid10->hide();
    connect(cxGrid10, &platform::grid::Grid::activeLevelChanged, this,
            &SalesLinkedViews::cxGrid10ActiveTabChanged);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGrid10);

    PopupMenuGrid10 = new QMenu(this);
    PopupMenuGrid10->setObjectName(QStringLiteral("PopupMenuGrid10"));
    E1 = PopupMenuGrid10->addAction(QStringLiteral("Excel"));
    E1->setObjectName(QStringLiteral("E1"));
    connect(E1, &QAction::triggered, this, platform::ui::guardedSlot([this] { E1Click(); }));
    // The text and XML exports are kept in the menu but not offered.
    ExportTextItem = PopupMenuGrid10->addAction(QStringLiteral("Текст"));
    ExportTextItem->setObjectName(QStringLiteral("ExportTextItem"));
    ExportTextItem->setVisible(false);
    ExportXmlItem = PopupMenuGrid10->addAction(QStringLiteral("XML формат"));
    ExportXmlItem->setObjectName(QStringLiteral("ExportXmlItem"));
    ExportXmlItem->setVisible(false);
    PrintItem = PopupMenuGrid10->addAction(QStringLiteral("Печать"));
    PrintItem->setObjectName(QStringLiteral("PrintItem"));
    connect(PrintItem, &QAction::triggered, this, &SalesLinkedViews::cxButton20Click);
    // The views leave the context menu to their grid (the table header keeps its own).
    cxGrid10->setContextMenuPolicy(Qt::CustomContextMenu);
    // pos comes in grid coordinates and is mapped to global ones, as popup expects.
    connect(cxGrid10, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenuGrid10->popup(cxGrid10->mapToGlobal(pos)); });

    // Without a visibility box nothing here shows the grid; it stays hidden unless
    // cxCheckVisiableGrid10Click is called.
    if (visibilityBox) {
        connect(visibilityBox, &QAbstractButton::toggled, this,
                &SalesLinkedViews::cxCheckVisiableGrid10Click);
        // toggled fires only on a change, so the box's current state is applied once here.
        cxCheckVisiableGrid10Click(visibilityBox->isChecked());
    }

    // "Таблица" is shown at start, so the summary dataset follows the cross-tab (the
    // drill-down dataset starts switched off).
    cxPivotGridSummaryDataSetVolumeOfSell.setSynchronizeData(true);
}

SalesLinkedViews::~SalesLinkedViews() = default;

void SalesLinkedViews::cxCheckVisiableGrid10Click(bool checked)
{
    cxGrid10->setVisible(checked);
}

bool SalesLinkedViews::gridVisible() const
{
    // The grid's own visibility, whether or not the tab around it is on the screen.
    return !cxGrid10->isHidden();
}

bool SalesLinkedViews::hasWindowHandle() const
{
    // Asking for winId() would create the native window; only look whether it exists.
    return window()->testAttribute(Qt::WA_WState_Created);
}

// QCoreApplication::postEvent takes ownership of the heap-allocated event and delivers it to
// event() from the event loop, after the current call chain has returned.
void SalesLinkedViews::postMessage(QEvent* message)
{
    QCoreApplication::postEvent(this, message);
}

// Posts nothing while the grid is hidden or the window has no native handle, so such changes
// rebuild no view.
void SalesLinkedViews::PivotGridDataSetDataChanged()
{
    if (!gridVisible() || !hasWindowHandle())
        return;
    // activeLevel can be null while no level is active; the message carries the tag of the level
    // active when the change arrived.
    if (const GridLevel* level = cxGrid10->activeLevel())
        postMessage(new UpdateGridViewMessage(level->tag()));
}

void SalesLinkedViews::cxGrid10ActiveTabChanged(GridLevel* level)
{
    if (!level)
        return;
    // Example: from "Таблица" (0) to "Детализация ячейки" (2), drill-down goes on and summary off.
    // Back to "График" (1), summary is off so no direct call is made; drill-down goes off, summary
    // goes on, and its rebuild posts tag 1.
    const int tag = level->tag();
    // Between "Таблица" and "График" the summary dataset stays on and changes nothing by
    // itself, so the new level is rebuilt from its current content.
    if (tag != kDrillDownLevelTag && cxPivotGridSummaryDataSetVolumeOfSell.SynchronizeData())
        PivotGridDataSetDataChanged();
    // Only the dataset of the shown level follows the cross-tab; the one switched on
    // rebuilds at once and so posts the rebuild of its level.
    cxPivotGridDrillDownDataSetVolumeOfSell.setSynchronizeData(tag == kDrillDownLevelTag);
    // Derived from the drill-down flag, so exactly one of the two datasets follows the cross-tab
    // after each tab change.
    cxPivotGridSummaryDataSetVolumeOfSell.setSynchronizeData(
        !cxPivotGridDrillDownDataSetVolumeOfSell.SynchronizeData());
}

bool SalesLinkedViews::event(QEvent* event)
{
    if (event->type() == CM_APPLYBESTFIT) {
        // Runs directly, not through guarded like the rebuild below; returning true keeps both
        // custom types away from QWidget::event.
        CMApplyBestFit(static_cast<const ApplyBestFitMessage&>(*event));
        return true;
    }
    if (event->type() == CM_UPDATEGRIDVIEW) {
        platform::ui::guarded([&] { CMUpdateGridView(static_cast<const UpdateGridViewMessage&>(*event)); });
        return true;
    }
    return QWidget::event(event);
}

void SalesLinkedViews::CMApplyBestFit(const ApplyBestFitMessage& message)
{
    // The QPointer in the message is null once the view is destroyed, and qobject_cast of null or
    // of a non-table widget gives null, so a stale message does nothing.
    if (auto* view = qobject_cast<TableView*>(message.view()))
        view->applyBestFit();
}

void SalesLinkedViews::CMUpdateGridView(const UpdateGridViewMessage& message)
{
    // A tag outside the three levels is ignored.
    switch (message.levelTag()) {
    case kTableLevelTag:
        UpdateSummaryTableView();
        break;
    case kChartLevelTag:
        UpdateSummaryChartView();
        break;
    case kDrillDownLevelTag:
        UpdateDrillDownTableView();
        break;
    default:
        break;
    }
}

void SalesLinkedViews::UpdateSummaryTableView()
{
    rebuildTableView(*SummaryDBTableView);
}

void SalesLinkedViews::UpdateDrillDownTableView()
{
    rebuildTableView(*DrillDownDBTableView);
}

void SalesLinkedViews::rebuildTableView(TableView& view)
{
    {
        // The inner block ends the update before the best-fit message is posted, and ScopeEnd ends
        // it even if a step throws.
        view.beginUpdate();
        ScopeEnd end([&view] { view.endUpdate(); });
        view.removeAllColumns();
        // Columns come from the data source's current fields, so the table matches the dataset's
        // latest layout.
        view.createColumnsForAllFields();
        // Must follow column creation: footer sums are attached to existing columns found by
        // caption.
        CreateFooterSummary(view);
    }
    // The widths are fitted after the repaint that the new columns cause.
    if (hasWindowHandle())
        postMessage(new ApplyBestFitMessage(&view));
}

void SalesLinkedViews::UpdateSummaryChartView()
{
    FillChartByFieldTags(*SummaryDBChartView, cxPivotGridSummaryDataSetVolumeOfSell);
}

void SalesLinkedViews::FillChartByFieldTags(ChartView& chart, const PivotDerivedDataset& data)
{
    // Example: fields tagged 2, 1, 4, 4 give two data groups and two series in that order; a field
    // tagged 3 is skipped.
    chart.beginUpdate();
    ScopeEnd end([&chart] { chart.endUpdate(); });
    chart.clearSeries();
    chart.clearDataGroups();
    for (int i = 0; i < data.fieldCount(); ++i) {
        const int tag = data.fieldTag(i);
        if (tag == kColumnFieldTag || tag == kRowFieldTag)
            chart.createDataGroup(data.field(i).name());
        else if (tag == kDataFieldTag)
            chart.createSeries(data.field(i).name());
    }
}

void SalesLinkedViews::CreateFooterSummary(TableView& view)
{
    // Without an engine no footer sums are made, and the columns stay as created.
    const platform::pivot::PivotEngine* engine = pivotGrid_->engine();
    if (!engine)
        return;
    for (int i = 0; i < engine->fieldCount(); ++i) {
        const PivotField& field = engine->field(i);
        // Only data-area fields whose effective value type is not text get a sum; row, column and
        // filter fields are skipped.
        if (field.area() != PivotArea::Data || field.effectiveValueType() == platform::pivot::ValueType::Text)
            continue;
        // A data field with no column of the same caption gets no footer.
        if (GridColumn* column = ColumnByCaption(view, field.caption()))
            CreateFooterSummaryCell(*column);
    }
}

GridColumn* SalesLinkedViews::ColumnByCaption(TableView& view, const QString& caption)
{
    return view.columnByCaption(caption);
}

void SalesLinkedViews::CreateFooterSummaryCell(GridColumn& column)
{
    // Sums the column and shows the total with the display format ",.00".
    column.setFooterSummary(SummaryKind::Sum, QStringLiteral(",.00"));
}

void SalesLinkedViews::PivotGridDataSetCreateField(const PivotField& pivotField,
                                                   platform::dataset::FieldDef& def) const
{
    // Returns early when the grid is hidden or the field is not a string, leaving the definition's
    // size as the dataset gave it.
    if (!gridVisible() || def.type != platform::dataset::DataType::String)
        return;
    // The database field is the one the cross-tab's dataset holds under the field's column.
    const auto* source =
        dynamic_cast<const platform::pivot::DatasetPivotSource*>(pivotField.engine().source());
    // The cast gives null for a source that is not dataset-based, and a field with an empty column
    // name, such as a computed one, has no database field to copy from.
    if (!source || pivotField.columnName().isEmpty())
        return;
    // A column missing from the dataset leaves the size unchanged.
    if (const platform::dataset::Field* field = source->dataset().findField(pivotField.columnName()))
        def.size = field->size();
}

TableView& SalesLinkedViews::exportedView()
{
    // The two table levels export themselves; for the chart, the summary table is rebuilt first so
    // it holds the current fields.
    if (auto* table = qobject_cast<TableView*>(cxGrid10->currentView()))
        return *table;
    // The chart draws the summary dataset; its table is rebuilt only while shown.
    UpdateSummaryTableView();
    return *SummaryDBTableView;
}

void SalesLinkedViews::E1Click()
{
    namespace ex = platform::exporting;
    const ex::ExportPrompt prompt = ex::mainWindowPrompt(QStringLiteral("FilesaveXLSX"), 1);
    // An injected prompt takes precedence over the main window's.
    const ex::ExportTarget file = getFileName_ ? getFileName_(prompt) : ex::askExportTarget(prompt);
    // A cancelled prompt writes nothing and rebuilds no view.
    if (!file.cancelled())
        ex::exportGridAs(file, exportedView(), {true, true, true});
}

void SalesLinkedViews::cxButton20Click()
{
    // Only emits the signal with link 15; the owning window does the printing.
    emit printLinkRequested(kGridPrintLink);
}

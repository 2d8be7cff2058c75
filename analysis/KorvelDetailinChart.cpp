/*
 * Draws one row or one column of a cross-tab as a bar chart, or the daily sales of a query, in a
 * modal window. ShowChartDataForCellInGrid opens the window, puts the unbound chart view on the
 * level, and has CreateDataForChartCell set up one data group and one series.
 * AddValuesForChartItemsCell fills them by walking the cross-tab's view and parsing each displayed
 * cell text through DeleteSPace and StrToFloat. FormActivate then switches the level by the global
 * ASelectForm. The two bound views share DataSource1, which only the sales case gives a dataset.
 */
#include "analysis/KorvelDetailinChart.h"

#include "data/FIBDataModul.h"
#include "platform/format/russianlocale.h"
#include "platform/grid/chartview.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "platform/pivot/pivotengine.h"
#include "platform/print/gridprint.h"
#include "platform/ui/activation.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "ui_KorvelDetailinChart.h"

#include <QPushButton>

// Starts at 0, which matches no case in FormActivate, so the level keeps the view it was given.
int ASelectForm = 0;

namespace {

using platform::grid::ChartDataGroup;
using platform::grid::ChartSeries;
using platform::grid::ChartView;
using platform::pivot::PivotCrossCell;
using platform::pivot::PivotEngine;
using platform::pivot::PivotField;
using platform::pivot::PivotGroupItem;
using platform::pivot::PivotValue;
using platform::pivot::PivotViewItem;

// Values of the kind argument; any other kind leaves the chart cleared and shows no message.
enum ChartKind
{
    AlongColumns = 1,
    AlongRows = 2,
};

// Values of ASelectForm; 0 or any other value leaves the level unchanged in FormActivate.
enum SelectForm
{
    SalesOfDays = 1,
    CellAlongColumns = 2,
    CellAlongRows = 3,
};

// A group value as a category of the chart: its raw value (a month as its number), so
// that equal values of different parent groups fall into one category.
QVariant categoryValue(const PivotValue& value)
{
    switch (value.type()) {
    case PivotValue::Type::Null:
        return {};
    case PivotValue::Type::Integer:
        return QVariant::fromValue<qlonglong>(value.toInteger());
    case PivotValue::Type::Real:
    case PivotValue::Type::Money:
        return value.toReal();
    case PivotValue::Type::Boolean:
        // Booleans come from toInteger, so any non-zero stored value counts as true.
        return value.toInteger() != 0;
    case PivotValue::Type::Date:
        return value.toDate();
    case PivotValue::Type::DateTime:
        return value.toDateTime();
    case PivotValue::Type::Text:
        return value.textValue();
    }
    // Reached only for a type value outside the listed cases.
    return {};
}

// The chart is redrawn once, when the filling ends (also when a text fails to convert).
class ChartUpdate
{
public:
    explicit ChartUpdate(ChartView& view) : view_(view) { view_.beginUpdate(); }
    ~ChartUpdate() { view_.endUpdate(); }
    // Copying is deleted so each beginUpdate is matched by exactly one endUpdate.
    ChartUpdate(const ChartUpdate&) = delete;
    ChartUpdate& operator=(const ChartUpdate&) = delete;

private:
    ChartView& view_;
};

ChartSeries& createSeries(ChartView& view, const PivotField& dataField)
{
    // Created with an empty name; the caption and visibility follow the data field, and Sum totals
    // the entries that fall into one category.
    ChartSeries* series = view.createSeries(QString());
    series->setCaption(dataField.caption());
    series->setVisible(dataField.visible());
    series->setSummaryKind(platform::grid::SummaryKind::Sum);
    return *series;
}

void nameDataGroup(ChartDataGroup& group, const PivotField& field)
{
    group.setCaption(field.caption());
    group.setVisible(field.visible());
}

// Appends one entry: the category, named as the cross-tab names its header (a month
// as "Ноябрь"), and the number the cell shows when it shows one.
void appendEntry(ChartDataGroup& group, ChartSeries& series, const PivotGroupItem& header, const QString& text)
{
    // Entries are appended at the end, so group value i and series entry i describe the same
    // category; an empty cell text leaves that series entry unset.
    const int entry = group.valueCount();
    group.setValueCount(entry + 1);
    group.setValue(entry, categoryValue(header.value()), header.displayText());
    if (!text.isEmpty())
        series.setEntryValue(entry, StrToFloat(DeleteSPace(text)));
}

} // namespace

QString DeleteSPace(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        // A point, whether a thousands separator or part of a suffix, is dropped; only the comma
        // survives as the decimal separator.
        if (c == QLatin1Char(',') || c == QLatin1Char('-') ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            kept.append(c);
    }
    return kept;
}

double StrToFloat(const QString& text)
{
    bool ok = false;
    // The Russian locale reads the comma as the decimal point: "1234,5" gives 1234.5.
    const double value = platform::format::russianLocale().toDouble(text, &ok);
    // The error is thrown rather than returned, so one bad cell aborts the whole filling;
    // ChartUpdate still ends the update.
    if (!ok)
        throw platform::AppError(
            QStringLiteral("«%1» не является допустимым числом с плавающей точкой").arg(text));
    return value;
}

TFrmDetailinChart::TFrmDetailinChart(QWidget* owner)
    : QDialog(owner), cxGrid1ChartView1(std::make_unique<ChartView>()),
      cxGrid1DBChartView1(std::make_unique<ChartView>()),
      cxGrid1DBTableView1(std::make_unique<platform::grid::TableView>()),
      ui(std::make_unique<Ui::TFrmDetailinChart>())
{
    ui->setupUi(this);
    cxGrid1 = ui->cxGrid1;

    cxGrid1ChartView1->setObjectName(QStringLiteral("cxGrid1ChartView1"));
    cxGrid1ChartView1->setActiveDiagram(ChartView::Diagram::Column);
    cxGrid1ChartView1->setToolBoxVisible(true);

    cxGrid1DBChartView1->setObjectName(QStringLiteral("cxGrid1DBChartView1"));
    cxGrid1DBChartView1->setDataSource(&DataSource1);
    // The bound chart takes its categories from the OUTDATE field of whatever dataset DataSource1
    // receives in FormActivate.
    cxGrid1DBChartView1->createDataGroup(QStringLiteral("OUTDATE"));
    cxGrid1DBChartView1->setActiveDiagram(ChartView::Diagram::Column);

    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setDataSource(&DataSource1);

    // A single level: FormActivate and ShowChartDataForCellInGrid swap the view it shows instead
    // of adding levels.
    cxGrid1Level1 = cxGrid1->addLevel(QString(), 0, cxGrid1ChartView1.get());
    cxGrid1->setLevelTabsVisible(false);

    platform::print::addViewLink(dxCPChartPrint, cxGrid1);
    dxCPChartPrint.setCurrentLink(1);
    dxCPChartPrint.setPreviewCaption(QStringLiteral("Предварительный просмотр"));

    using platform::ui::guardedSlot;
    connect(ui->cxButton1, &QPushButton::clicked, this, guardedSlot([this] { cxButton1Click(); }));
    connect(ui->cxButton3, &QPushButton::clicked, this, guardedSlot([this] { cxButton3Click(); }));
    platform::ui::onActivated(this, [this] { FormActivate(); });
}

// The views not on the level have no parent; the one on it leaves the grid's page
// when its member frees it, before the grid goes with the window's children.
TFrmDetailinChart::~TFrmDetailinChart() = default;

void TFrmDetailinChart::FormActivate()
{
    switch (ASelectForm) {
    case SalesOfDays:
        cxGrid1Level1->setGridView(cxGrid1DBChartView1.get());
        // Without uniFDataModul the bound views get no dataset and the chart stays empty.
        DataSource1.setDataset(uniFDataModul ? &uniFDataModul->UniQrySelectWaresSellsOfDays : nullptr);
        break;
    case CellAlongColumns:
    case CellAlongRows:
        cxGrid1Level1->setGridView(cxGrid1ChartView1.get());
        // The dataset is detached so the bound views stop reading the sales query while a cell
        // chart is shown.
        DataSource1.setDataset(nullptr);
        break;
    default:
        break;
    }
}

void TFrmDetailinChart::cxButton1Click()
{
    done(QDialog::Accepted);
}

void TFrmDetailinChart::cxButton3Click()
{
    dxCPChartPrint.previewCurrent(this);
}

void TFrmDetailinChart::CreateDataForChartCell(const PivotCrossCell& cell, ChartView& view, int kind,
                                               int dataFieldIndex, int columnIndex, int rowIndex)
{
    // Declared first, so the update ends on every return below, including the early ones and a
    // thrown conversion error.
    ChartUpdate update(view);
    // Clearing first keeps a rebuilt chart from stacking old series; an invalid cell leaves the
    // chart empty.
    view.clearSeries();
    view.clearDataGroups();
    if (!cell.isValid())
        return;
    // dataFieldIndex indexes the engine's field list, not the view's columns.
    const PivotField& dataField = cell.engine()->field(dataFieldIndex);
    switch (kind) {
    case AlongColumns: {
        ChartDataGroup* group = view.createDataGroup(QString());
        const PivotField* columnField = cell.columnItem() ? cell.columnItem()->field() : nullptr;
        if (!columnField) {
            // The grand-total column belongs to no column field: there is no row to walk.
            platform::ui::showMessage(QStringLiteral("Не определен столбец"));
            return;
        }
        nameDataGroup(*group, *columnField);
        createSeries(view, dataField);
        // Index 0 is the series and group just created, the first ones after the clear.
        AddValuesForChartItemsCell(view, cell, 0, kind, dataFieldIndex, columnIndex, rowIndex);
        break;
    }
    case AlongRows: {
        // The series is made before the group here and after it in AlongColumns; either way both
        // sit at index 0, which AddValuesForChartItemsCell reads.
        createSeries(view, dataField);
        ChartDataGroup* group = view.createDataGroup(QString());
        const PivotField* rowField = cell.rowItem() ? cell.rowItem()->field() : nullptr;
        if (!rowField) {
            platform::ui::showMessage(QStringLiteral("Не определена строка "));
            return;
        }
        nameDataGroup(*group, *rowField);
        AddValuesForChartItemsCell(view, cell, 0, kind, dataFieldIndex, columnIndex, rowIndex);
        break;
    }
    default:
        break;
    }
}

void TFrmDetailinChart::AddValuesForChartItemsCell(ChartView& view, const PivotCrossCell& cell, int itemIndex,
                                                   int kind, int dataFieldIndex, int columnIndex,
                                                   int rowIndex)
{
    const PivotEngine& engine = *cell.engine();
    ChartDataGroup& group = *view.dataGroup(itemIndex);
    ChartSeries& series = *view.series(itemIndex);
    switch (kind) {
    case AlongColumns:
        // The columns of the data field under the groups of the column field; totals
        // would count their groups twice.
        for (int c = 0; c < engine.viewColumnCount(); ++c) {
            const PivotViewItem* item = engine.viewColumnItem(c);
            // A parentless column item ends the walk outright, while a column under a total is
            // skipped and the walk goes on.
            if (!item->parent())
                break;
            if (item->parent()->isTotal())
                continue;
            // Only columns of the clicked data field count; with two data fields, for example a
            // sum and a quantity, every other column is skipped.
            if (!item->field() || item->field()->index() != dataFieldIndex)
                continue;
            const PivotCrossCell shown = engine.crossCell(rowIndex, c);
            // Each entry is named by the column item at this position, and its figure is the text
            // the cross-tab displays in the clicked row.
            appendEntry(group, series, *shown.columnItem(), engine.cellDisplayText(rowIndex, c));
        }
        break;
    case AlongRows: {
        // The rows of the clicked row's field, at whatever parent; the grand total and
        // the totals of other fields are left out.
        const PivotField* rowField = cell.rowItem()->field();
        for (int r = 0; r < engine.viewRowCount(); ++r) {
            const PivotViewItem* item = engine.viewRowItem(r);
            if (item->isGrandTotal())
                continue;
            if (!item->field() || item->field()->index() != rowField->index())
                continue;
            const PivotCrossCell shown = engine.crossCell(r, columnIndex);
            // columnIndex stays fixed, so every figure comes from the clicked cell's column.
            appendEntry(group, series, *shown.rowItem(), engine.cellDisplayText(r, columnIndex));
        }
        break;
    }
    default:
        break;
    }
}

void ShowChartDataForCellInGrid(const PivotCrossCell& cell, int dataFieldIndex, int kind, int columnIndex,
                                int rowIndex)
{
    platform::ui::openModal<TFrmDetailinChart>(nullptr, [&](TFrmDetailinChart& window) {
        // The level is set to the unbound chart here too, because FormActivate changes it only
        // when ASelectForm is 1, 2 or 3.
        window.cxGrid1Level1->setGridView(window.cxGrid1ChartView1.get());
        window.CreateDataForChartCell(cell, *window.cxGrid1ChartView1, kind, dataFieldIndex, columnIndex,
                                      rowIndex);
    });
}

/*
 * Assembles the combined-data window on top of the shared frame, in a fixed order. It adds the
 * fields, then the cross-tab with its popup, the sort panel and a hidden chart grid split under
 * the cross-tab. Then come the menus, the bottom panel, the print links and the signal wiring;
 * each step uses widgets an earlier one made. Menu items carry an integer tag that one handler per
 * family reads back: export tags 1–4 choose the filter entry and writer type, and 1/0 choose the
 * chart's cells and categories. The totals and areas items are read back by position. The chart
 * connection stays detached until "Показать график" is ticked, and the destructor detaches it
 * again before the chart view and grid are freed.
 */
#include "tools/TavranoComplexData.h"

#include "data/KorvelFBData.h"
#include "platform/export/getfilename.h"
#include "platform/export/pivotexport.h"
#include "platform/grid/chartview.h"
#include "platform/grid/grid.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "platform/print/gridprint.h"
#include "platform/ui/guard.h"
#include "kit/PageWidgets.h"
#include "tools/MonthlyRecordFields.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <array>

using namespace platform::pivot;

using PageWidgets::named;
using PageWidgets::u;

namespace {

// The sort-field box: "Товарная группа" names the field captioned "Торговая группа";
// "Товар" finds the goods-id field, the first of that caption; the empty last item
// names no field.
const MetricCrossTab::SortPanel::Items kSortFields = {
    {"Торговая точка", "Торговая точка"},
    {"Квартал", "Квартал"},
    {"Товар", "Товар"},
    {"Группа 1-го уровня", "Группа 1-го уровня"},
    {"Товарная группа", "Торговая группа"},
    {"Год", "Год"},
    {"Месяц", "Месяц"},
    {"", nullptr},
};
// Index into kSortFields, counted from zero: 0 is "Торговая точка", 1 "Квартал", 2 "Товар".
constexpr int kInitialSortField = 2; // "Товар"
// "Пусто" pairs with a null name, as the empty last item of kSortFields does; every other item
// names a measure by its own caption.
const MetricCrossTab::SortPanel::Items kSortByFields = {
    {"Пусто", nullptr},
    {"Доход", "Доход"},
    {"Доход/Остаток", "Доход/Остаток"},
    {"Оборот в раз.", "Оборот в раз."},
    {"Наценка", "Наценка"},
    {"Доля в реализации", "Доля в реализации"},
};

// The export prompt offers the extensions the writers give the file.
const QString kExportFilter =
    QStringLiteral("XLS|*.xls|TEXT|*.txt|HTML|*.html|XML|*.xml|%1|*.*").arg(QString::fromUtf8("Все"));
// The type of each export command (its tag), written when "Все" is left chosen.
const platform::exporting::ExportType kExportTypes[] = {
    platform::exporting::ExportType::Xls, platform::exporting::ExportType::Text,
    platform::exporting::ExportType::Html, platform::exporting::ExportType::Xml};

// The tag goes into the action's data, where the shared handlers read it back with data().toInt().
// The default 0 is also the tag the visible-cells and rows items rely on.
QAction* addItem(QMenu* menu, const char* caption, const char* name, int tag = 0, bool checkable = false)
{
    QAction* action = named(menu->addAction(u(caption)), name);
    action->setData(tag);
    action->setCheckable(checkable);
    return action;
}

} // namespace

TfrmTavranoComplexData::TfrmTavranoComplexData(QWidget* owner)
    : MonthlyRecordsWindow(owner, &TFBDataModul::pFIBDSComplexData), cxGrid1ChartView1(std::make_unique<platform::grid::ChartView>())
{
    setObjectName(QStringLiteral("TfrmTavranoComplexData"));
    setWindowTitle(u("Комплексный анализ данных"));
    resize(1100, 700);
    // Fields come first: createPivotGrid looks up the two share fields by name in the list this
    // fills.
    createFields();
    createPivotGrid();

    sortPanel = new MetricCrossTab::SortPanel(engine(), kSortFields, kInitialSortField, kSortByFields, this);
    // Made without a parent; adding it to the splitter below makes the splitter its parent.
    cxGrid1 = named(new platform::grid::Grid, "cxGrid1");
    cxGrid1ChartView1->setObjectName(QStringLiteral("cxGrid1ChartView1"));
    cxGrid1ChartView1->setActiveDiagram(platform::grid::ChartView::Diagram::Column);
    cxGrid1ChartView1->setToolBoxVisible(true);
    // A single level holding the chart view; with the level tabs hidden the grid shows just the
    // chart.
    cxGrid1->addLevel(QString(), 0, cxGrid1ChartView1.get());
    cxGrid1->setLevelTabsVisible(false);
    // The target wraps the chart view by reference, so it is made after the view. The destructor
    // drops the connection's pointer to it before the view goes.
    chartTarget_ = std::make_unique<MetricCrossTab::ChartViewTarget>(*cxGrid1ChartView1);
    // As the chart options menu starts: the visible cells, the categories from the rows.
    cxPivotGridChartConnection1.setDataSource(PivotChartConnection::DataSource::VisibleCells);
    cxPivotGridChartConnection1.setCategoriesSource(PivotChartConnection::CategoriesSource::Rows);
    cxSplitter1 = named(new QSplitter(Qt::Vertical, this), "cxSplitter1");
    cxSplitter1->addWidget(cxDBPivotGrid1);
    cxSplitter1->addWidget(cxGrid1);
    // Three parts cross-tab to two parts chart while both are visible.
    cxSplitter1->setStretchFactor(0, 3);
    cxSplitter1->setStretchFactor(1, 2);
    // The chart grid stays hidden until "Показать график" is ticked.
    cxGrid1->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Must run before setMenuBar and before connectControls, which connects the actions made here.
    createMenus();
    layout->setMenuBar(MainMenu1);
    layout->addWidget(sortPanel);
    layout->addWidget(cxSplitter1, 1);
    // Also creates cxCheckBox1, the buttons and the date editors. connectControls and FormCreate
    // use them, so this comes before both.
    layout->addWidget(createBottomPanel("Показать график", "cxCheckBox1", cxCheckBox1));
    // The print links bind cxDBPivotGrid1 and cxGrid1, so both must already exist.
    createPrinter();
    connectControls();
    // FormCreate runs last, once the date editors it fills exist.
    platform::ui::guarded([this] { FormCreate(); });
}

TfrmTavranoComplexData::~TfrmTavranoComplexData()
{
    // The connection lets go of the grid and of the target before the chart view and grid below
    // are freed.
    cxPivotGridChartConnection1.setGrid(nullptr);
    cxPivotGridChartConnection1.setTarget(nullptr);
    // The engine goes with the window; the dataset stays with the module.
    releaseRecords();
    // The chart view first, then the grid that shows it.
    cxGrid1ChartView1.reset();
    delete cxGrid1;
}

void TfrmTavranoComplexData::createFields()
{
    addFields(MonthlyRecordFields::complexDataFields());
    // All totals shown, as the totals menu starts.
    PivotOptions options = engine().options();
    // Only the two single-value options are switched on here. The other four totals keep the
    // engine's own setting, which SyncTotalVisibilityWithMenu overwrites on the first totals
    // click.
    options.totalsForSingleValues = true;
    options.grandTotalsForSingleValues = true;
    engine().setOptions(options);
}

void TfrmTavranoComplexData::createPivotGrid()
{
    // The shared setup, with this window's row grand-total width; the popup is then attached to
    // the grid it made.
    MonthlyRecordsWindow::createPivotGrid(321);
    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    addItem(PopupMenu1, "Настроить поля данных", "N1");
    addItem(PopupMenu1, "Записать в файл", "N2")->setEnabled(false);
    addItem(PopupMenu1, "Читать их файла", "N3")->setEnabled(false);
    cxDBPivotGrid1->setPopupMenu(PopupMenu1);
}

void TfrmTavranoComplexData::createMenus()
{
    MainMenu1 = named(new QMenuBar(this), "MainMenu1");
    QMenu* file = named(MainMenu1->addMenu(u("&Файл")), "miFile");
    QMenu* exporting = named(file->addMenu(u("Экспорт")), "miExport");
    // Tags 1–4 equal the filter index of the matching entry in kExportFilter and, less one, the
    // index into kExportTypes.
    miExportToExcel = addItem(exporting, "Excel", "miExportToExcel", 1);
    miExportToText = addItem(exporting, "Текст", "miExportToText", 2);
    miExportToHTML = addItem(exporting, "Html", "miExportToHTML", 3);
    miExportToXML = addItem(exporting, "Xml", "miExportToXML", 4);
    QMenu* print = named(file->addMenu(u("Печать")), "N4");
    N5 = addItem(print, "Табличные данные", "N5");
    N6 = addItem(print, "График", "N6");
    file->addSeparator();
    miExit = addItem(file, "В&ыход", "miExit");
    miExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));

    QMenu* chart = named(MainMenu1->addMenu(u("Опции графика")), "miChartOptions");
    QMenu* data = named(chart->addMenu(u("Выбор данных")), "miChartData");
    auto* dataGroup = new QActionGroup(this);
    // Tag 1 means selected cells and 0 visible cells, as miSelectedCellsClick reads them. The
    // group lets one item be checked at a time, and visible cells start checked, as the
    // constructor set the connection.
    miSelectedCells = addItem(data, "Выделенные ячейки", "miSelectedCells", 1, true);
    miVisibleCells = addItem(data, "Видимые ячейки", "miVisibleCells", 0, true);
    dataGroup->addAction(miSelectedCells);
    dataGroup->addAction(miVisibleCells);
    miVisibleCells->setChecked(true);
    QMenu* categories = named(chart->addMenu(u("Выбор категорий")), "miChartCategories");
    auto* categoryGroup = new QActionGroup(this);
    // Tag 1 means columns and 0 rows, as miSourceColumnClick reads them; rows start checked,
    // matching the constructor.
    miSourceColumn = addItem(categories, "Columns", "miSourceColumn", 1, true);
    miSourceRow = addItem(categories, "Rows", "miSourceRow", 0, true);
    categoryGroup->addAction(miSourceColumn);
    categoryGroup->addAction(miSourceRow);
    miSourceRow->setChecked(true);
    miChartType = addItem(chart, "Тип диаграммы", "miChartType");
    miChartType->setVisible(false);

    QMenu* options = named(MainMenu1->addMenu(u("Опции")), "miOptions");
    QMenu* layoutMenu = named(options->addMenu(u("Общее расположение")), "miLayout");
    QMenu* columnsLayout = layoutMenu->addMenu(u("Столбцов"));
    addItem(columnsLayout, "Отдельно", "miColumnsApart", 0);
    addItem(columnsLayout, "Рядом", "miColumnsTogether", 1);
    QMenu* rowsLayout = layoutMenu->addMenu(u("Строк"));
    addItem(rowsLayout, "Отдельно", "miRowsApart", 2);
    addItem(rowsLayout, "Рядом", "miRowsTogether", 3);
    // The totals and areas items start checked: the cross-tab starts with all of them shown.
    QMenu* totals = named(options->addMenu(u("Настройка итогов")), "miTotals");
    // SyncTotalVisibilityWithMenu reads totalItems by position, so reordering these pairs changes
    // which option each item drives.
    const std::array<std::pair<const char*, const char*>, 6> totalCaptions{{
        {"Показать итоги по группе в столбце", "miShowColumnTotals"},
        {"Показать итоги по группе в строке", "miShowRowTotals"},
        {"Показать общие итоги в столбце", "miShowColumnGrandTotals"},
        {"Показать общие итоги в строке", "miShowRowGrandTotals"},
        {"Показать итоги по группе для единичных значений", "miShowTotalsForSingleValues"},
        {"Показать общие итоги для единичных значений", "miShowGrandTotalsForSingleValues"},
    }};
    for (std::size_t i = 0; i < totalCaptions.size(); ++i) {
        QAction* item = addItem(totals, totalCaptions[i].first, totalCaptions[i].second, int(i), true);
        item->setChecked(true);
        totalItems.push_back(item);
    }
    QMenu* elements = named(options->addMenu(u("Настройка элементов")), "miElements");
    // SyncElementsVisibilityWithMenu reads elementItems by position, so this order must match the
    // view options it sets.
    const std::array<std::pair<const char*, const char*>, 5> elementCaptions{{
        {"Показать область столбцов", "miShowColumnFields"},
        {"Показать область данных", "miShowDataFields"},
        {"Показать область  фильтра", "miShowFilterFields"},
        {"Показать разделитель фильтра", "miShowFilterSeparator"},
        {"Показать область строк", "miShowRowFields"},
    }};
    for (std::size_t i = 0; i < elementCaptions.size(); ++i) {
        QAction* item = addItem(elements, elementCaptions[i].first, elementCaptions[i].second, int(i), true);
        item->setChecked(true);
        elementItems.push_back(item);
    }
    QMenu* selection = named(options->addMenu(u("Выделение")), "miSelection");
    QMenu* crossCells = named(selection->addMenu(u("Включая ячейки")), "miCrossCells");
    // Tags 0–2 are not read: miCrossCellsClick rebuilds the whole mask from the three check marks.
    miCrossCellsSimple = addItem(crossCells, "Простые", "miCrossCellsSimple", 0, true);
    miCrossCellsTotal = addItem(crossCells, "Итоговые", "miCrossCellsTotal", 1, true);
    miCrossCellsGroup = addItem(crossCells, "Групповые", "miCrossCellsGroup", 2, true);
    for (QAction* item : {miCrossCellsSimple, miCrossCellsTotal, miCrossCellsGroup})
        item->setChecked(true);
    // Starts checked to match the multiSelect that createPivotGrid switched on.
    miMultiSelect = addItem(selection, "Многоэлементное", "miMultiSelect", 0, true);
    miMultiSelect->setChecked(true);
    // Both hide items start unchecked. Their handlers flip the grid's flag and then set the check
    // mark from it.
    miHideFocusRect = addItem(selection, "Выключить фокус когда неактивно", "miHideFocusRect", 0, true);
    miHideSelection = addItem(selection, "Выключить выделение когда неативно", "miHideSelection", 0, true);

    QMenu* styles = named(MainMenu1->addMenu(u("&Настройка&&Стилей")), "miStyles");
    QMenu* kind = styles->addMenu(u("&Тип"));
    auto* kindGroup = new QActionGroup(this);
    const std::array<const char*, 4> kinds{"&Плоский", "&Стандартный", "&Отполированный", "Офис11"};
    // Object names run miStyle0 to miStyle3. i + 1 == kinds.size() is true only for the last item,
    // "Офис11", which starts checked.
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        QAction* item = addItem(kind, kinds[i], "", int(i), true);
        item->setObjectName(QStringLiteral("miStyle%1").arg(i));
        kindGroup->addAction(item);
        item->setChecked(i + 1 == kinds.size());
    }
}

void TfrmTavranoComplexData::createPrinter()
{
    // Links are added in this order: the cross-tab first, the chart second, the numbers N5Click
    // and N6Click pass to preview.
    platform::print::PrintLink& table = dxComponentPrinterBudget.addLink();
    table.setPageSetup(MetricCrossTab::letterPage(QPageLayout::Landscape));
    platform::print::bindPrintLink(table, cxDBPivotGrid1);
    platform::print::PrintLink& chart = dxComponentPrinterBudget.addLink();
    chart.setPageSetup(MetricCrossTab::letterPage(QPageLayout::Portrait));
    platform::print::bindPrintLink(chart, cxGrid1);
    dxComponentPrinterBudget.setCurrentLink(1);
}

void TfrmTavranoComplexData::connectControls()
{
    using platform::ui::guardedSlot;
    // Every handler is wrapped by guardedSlot and connected with this window as context, so Qt
    // drops the connections when the window goes.
    const auto on = [this](auto* sender, auto signal, auto handler) {
        connect(sender, signal, this, guardedSlot(handler));
    };
    on(cxBtnOpen, &QPushButton::clicked, [this] { cxBtnOpenClick(); });
    on(cxButton1, &QPushButton::clicked, [this] { accept(); });
    on(cxCheckBox1, &QCheckBox::toggled, [this] { cxCheckBox1Click(); });
    for (QAction* item : {miExportToExcel, miExportToText, miExportToHTML, miExportToXML})
        on(item, &QAction::triggered, [this, item] { miExportToExcelClick(item->data().toInt()); });
    on(N5, &QAction::triggered, [this] { N5Click(); });
    on(N6, &QAction::triggered, [this] { N6Click(); });
    on(miExit, &QAction::triggered, [this] { miExitClick(); });
    for (QAction* item : {miSelectedCells, miVisibleCells})
        on(item, &QAction::triggered, [this, item] { miSelectedCellsClick(item->data().toInt()); });
    for (QAction* item : {miSourceColumn, miSourceRow})
        on(item, &QAction::triggered, [this, item] { miSourceColumnClick(item->data().toInt()); });
    for (QAction* item : totalItems)
        on(item, &QAction::triggered, [this] { SyncTotalVisibilityWithMenu(); });
    for (QAction* item : elementItems)
        on(item, &QAction::triggered, [this] { SyncElementsVisibilityWithMenu(); });
    for (QAction* item : {miCrossCellsSimple, miCrossCellsTotal, miCrossCellsGroup})
        on(item, &QAction::triggered, [this] { miCrossCellsClick(); });
    on(miMultiSelect, &QAction::triggered, [this] { miMultiSelectClick(); });
    on(miHideFocusRect, &QAction::triggered, [this] { miHideFocusRectClick(); });
    on(miHideSelection, &QAction::triggered, [this] { miHideSelectionClick(); });
}

void TfrmTavranoComplexData::cxBtnOpenClick()
{
    openRecords(QStringLiteral("select sk.* from CHOICE_DATA_FS4M(:indate1, :indate2, :INCHOICEWARESGROUP) sk "), 0,
                MetricCrossTab::PeriodSplit::Months);
}

void TfrmTavranoComplexData::cxCheckBox1Click()
{
    // When ticked, the grid and target are attached before the chart is shown and refreshed. When
    // unticked, only the grid is detached and the target stays set for the next tick.
    if (cxCheckBox1->isChecked()) {
        cxPivotGridChartConnection1.setGrid(cxDBPivotGrid1);
        cxPivotGridChartConnection1.setTarget(chartTarget_.get());
        cxGrid1->setVisible(true);
        cxPivotGridChartConnection1.refresh();
    } else {
        cxPivotGridChartConnection1.setGrid(nullptr);
        cxGrid1->setVisible(false);
    }
}

void TfrmTavranoComplexData::miExportToExcelClick(int tag)
{
    using namespace platform::exporting;
    // Any other tag, such as the default 0, returns, so kExportTypes is indexed only within its
    // four entries.
    if (tag < 1 || tag > 4)
        return;
    ExportPrompt prompt;
    prompt.defaultName = QStringLiteral("FilesaveXLS");
    prompt.filter = kExportFilter;
    prompt.filterIndex = tag;
    // For example, tag 3 gives filter index 3 (the "HTML" entry) and kExportTypes[2], Html.
    prompt.ownType = kExportTypes[tag - 1];
    const ExportTarget file = askExportTarget(prompt);
    // A cancelled prompt writes nothing.
    if (!file.cancelled())
        exportPivotAs(file, *cxDBPivotGrid1, true, true);
}

void TfrmTavranoComplexData::N5Click()
{
    dxComponentPrinterBudget.preview(1, this);
}

void TfrmTavranoComplexData::N6Click()
{
    dxComponentPrinterBudget.preview(2, this);
}

void TfrmTavranoComplexData::miExitClick()
{
    close();
}

void TfrmTavranoComplexData::miSelectedCellsClick(int tag)
{
    // Any tag other than 1 selects visible cells.
    cxPivotGridChartConnection1.setDataSource(tag == 1 ? PivotChartConnection::DataSource::SelectedCells
                                                       : PivotChartConnection::DataSource::VisibleCells);
}

void TfrmTavranoComplexData::miSourceColumnClick(int tag)
{
    // Any tag other than 1 takes the categories from the rows.
    cxPivotGridChartConnection1.setCategoriesSource(tag == 1 ? PivotChartConnection::CategoriesSource::Columns
                                                             : PivotChartConnection::CategoriesSource::Rows);
}

void TfrmTavranoComplexData::SyncTotalVisibilityWithMenu()
{
    PivotOptions options = engine().options();
    options.columnTotals = totalItems[0]->isChecked();
    options.rowTotals = totalItems[1]->isChecked();
    options.columnGrandTotals = totalItems[2]->isChecked();
    options.rowGrandTotals = totalItems[3]->isChecked();
    options.totalsForSingleValues = totalItems[4]->isChecked();
    options.grandTotalsForSingleValues = totalItems[5]->isChecked();
    engine().setOptions(options);
}

void TfrmTavranoComplexData::SyncElementsVisibilityWithMenu()
{
    PivotViewOptions view = cxDBPivotGrid1->viewOptions();
    view.columnArea = elementItems[0]->isChecked();
    view.dataArea = elementItems[1]->isChecked();
    view.filterArea = elementItems[2]->isChecked();
    view.filterSeparator = elementItems[3]->isChecked();
    view.rowArea = elementItems[4]->isChecked();
    cxDBPivotGrid1->setViewOptions(view);
}

void TfrmTavranoComplexData::miCrossCellsClick()
{
    PivotSelectionOptions selection = cxDBPivotGrid1->selectionOptions();
    // For example, only "Простые" and "Групповые" checked gives PivotCellOrdinary |
    // PivotCellTotal; none checked gives 0.
    selection.includeCells = (miCrossCellsSimple->isChecked() ? PivotCellOrdinary : 0) |
                             (miCrossCellsTotal->isChecked() ? PivotCellGrandTotal : 0) |
                             (miCrossCellsGroup->isChecked() ? PivotCellTotal : 0);
    cxDBPivotGrid1->setSelectionOptions(selection);
}

void TfrmTavranoComplexData::miMultiSelectClick()
{
    PivotSelectionOptions selection = cxDBPivotGrid1->selectionOptions();
    // The flag flips from the grid's current state, not from the action. The check mark is then
    // set to match, so the menu and the grid stay in step.
    selection.multiSelect = !selection.multiSelect;
    cxDBPivotGrid1->setSelectionOptions(selection);
    miMultiSelect->setChecked(selection.multiSelect);
}

void TfrmTavranoComplexData::miHideFocusRectClick()
{
    PivotSelectionOptions selection = cxDBPivotGrid1->selectionOptions();
    // Same flip as multi-select: the grid's state decides, and the check mark follows it.
    selection.hideFocusRect = !selection.hideFocusRect;
    cxDBPivotGrid1->setSelectionOptions(selection);
    miHideFocusRect->setChecked(selection.hideFocusRect);
}

void TfrmTavranoComplexData::miHideSelectionClick()
{
    PivotSelectionOptions selection = cxDBPivotGrid1->selectionOptions();
    // Same flip again, for hiding the selection while the grid is inactive.
    selection.hideSelection = !selection.hideSelection;
    cxDBPivotGrid1->setSelectionOptions(selection);
    miHideSelection->setChecked(selection.hideSelection);
}

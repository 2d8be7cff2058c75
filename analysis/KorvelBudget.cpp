/*
 * Shows budget plan against fact by cost item and month in a cross-tab, with an optional chart
 * below it. The constructor prepares three read-only queries on the main data module. Two are
 * lists of cost types that feed the plan and fact lookup boxes; the third is the budget query,
 * whose rows the pivot engine reads through a DatasetPivotSource. "Открыть" fills the query's
 * dates and cost types and reopens it. File mode swaps the source to an in-memory table that can
 * be saved to or loaded from a file, while the menus drive export, two print links, chart options,
 * totals, visible areas and the grid's style.
 */
#include "analysis/KorvelBudget.h"

#include "data/KorvelData.h"
#include "platform/dataset/batchmove.h"
#include "platform/export/getfilename.h"
#include "platform/export/pivotexport.h"
#include "platform/format/datetext.h"
#include "platform/format/money.h"
#include "platform/grid/editors.h"
#include "platform/grid/lookupproperties.h"
#include "platform/pivot/datasetpivotsource.h"
#include "platform/pivot/pivotfield.h"
#include "platform/pivot/pivotitems.h"
#include "platform/pivot/widget/pivotchartconnection.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "platform/print/gridprint.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "platform/ui/waitcursor.h"
#include "kit/PageWidgets.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using platform::format::Money;
using platform::pivot::PivotArea;
using platform::pivot::PivotCustomSummary;
using platform::pivot::PivotField;
using platform::pivot::PivotValue;
using platform::pivot::SummaryType;
using PageWidgets::named;
using PageWidgets::u;

namespace {

// Money is shown with digit grouping and a ruble suffix; the section after ';' formats negative
// values.
const QString kMoneyFormat = QStringLiteral(",0 р'.';-,0 р'.'");
const QString kPercentFormat = QStringLiteral(",0 %;-,0 %");
// Four filters, whose 1-based positions equal the export tags.
const QString kExportFilter = QStringLiteral("XLS|*.XLS|TEXT|*.text|XML|*.XML|Все|*.*");
// The type of each export command (its tag), written when "Все" is left chosen.
const platform::exporting::ExportType kExportTypes[] = {
    platform::exporting::ExportType::Xls, platform::exporting::ExportType::Text,
    platform::exporting::ExportType::Html, platform::exporting::ExportType::Xml};

// Throws when the main module is absent, so a caller stops before running a query that has no
// connection.
TKorvelDataModule& mainModule()
{
    if (KorvelDataModule == nullptr)
        throw platform::AppError(QStringLiteral("Главный модуль данных не создан"));
    return *KorvelDataModule;
}

platform::grid::LookupComboBox* costTypeBox(QWidget* parent, platform::dataset::DataSource& list, const char* name)
{
    // The box lists the rows of the given source, shows NAME, and yields the row's ID as its
    // value.
    auto* properties = new platform::grid::LookupComboBoxProperties(parent);
    properties->setListSource(&list);
    properties->setKeyFieldNames(QStringLiteral("ID"));
    properties->setListColumns({{QStringLiteral("NAME")}});
    auto* box = named(new platform::grid::LookupComboBox(parent), name);
    box->setProperties(properties);
    return box;
}

} // namespace

TfrmBudget::TfrmBudget(QWidget* owner)
    : QDialog(owner), DSPlan(&UniQueryPlan), DSFact(&UniQueryFact), DSBudget(&UniQuery1)
{
    setObjectName(QStringLiteral("frmBudget"));
    setWindowTitle(u("Бюджет - анализ"));
    resize(1100, 700);
    UniQueryPlan.setObjectName(QStringLiteral("UniQueryPlan"));
    UniQueryFact.setObjectName(QStringLiteral("UniQueryFact"));
    UniQuery1.setObjectName(QStringLiteral("UniQuery1"));
    // Plan and fact draw on the same list of cost types, but each box gets its own query.
    for (platform::dataset::Query* list : {&UniQueryPlan, &UniQueryFact}) {
        list->sql().setText(QStringLiteral("select l.id, l.name  from ZATRATYTYPE l"));
        list->setReadOnly(true);
    }
    // The quarter comes from the month: month 5 falls in 4..6 and gives 2. A row is dropped when
    // its plan is not above zero and its fact is zero.
    UniQuery1.sql().setText(QStringLiteral(
        "select z.outdate, z.outmonth, extract (year from z.outdate) as ayear, case when (z.outmonth between 1 and "
        "3) then 1 when (z.outmonth between 4 and 6) then 2 when (z.outmonth between 7 and 9) then 3 when "
        "(z.outmonth between 10 and 12) then 4 end as Qrt, z.outplace, z.outstatya, z.outtypes, z.outplans, "
        "z.outfacts, lp.name as nplace, zs.name as nstate from select_budget_02(:indate1, :indate2, :bplan, "
        ":bfact) z inner join listdepartment lp on lp.id=z.outplace inner join zatratstate zs on "
        "zs.id=z.outstatya where z.outplans>0 or z.outfacts<>0"));
    UniQuery1.setReadOnly(true);
    // Without the main module the queries get no connection, and "Открыть" then stops in
    // mainModule.
    if (KorvelDataModule != nullptr)
        for (platform::dataset::Query* q : {&UniQueryPlan, &UniQueryFact, &UniQuery1}) {
            q->setConnection(KorvelDataModule->IBDatabase1);
            q->setTransaction(KorvelDataModule->IBTransaction1);
        }

    cxLookupComboBoxPlan = costTypeBox(this, DSPlan, "cxLookupComboBoxPlan");
    cxLookupComboBoxFact = costTypeBox(this, DSFact, "cxLookupComboBoxFact");
    cxBtnOpen = named(new QPushButton(u("Открыть"), this), "cxBtnOpen");
    cxButton1 = named(new QPushButton(u("Выйти"), this), "cxButton1");
    cxCheckBox1 = named(new QCheckBox(u("Показать график"), this), "cxCheckBox1");
    cxCheckBoxFile = named(new QCheckBox(u("Работать с файлом"), this), "cxCheckBoxFile");
    cxCheckBoxBold = named(new QCheckBox(u("Шрифт выделения"), this), "cxCheckBoxBold");

    cxDBPivotGrid1 = named(new platform::pivot::PivotGrid(this), "cxDBPivotGrid1");
    cxDBPivotGrid1->setEngine(&engine);
    createFields();
    // Negative differences in red; the fact in bold while "Шрифт выделения" is ticked.
    cxDBPivotGrid1->setCellStyleHandler([this](const platform::pivot::PivotCellContext& cell,
                                               platform::pivot::PivotCellStyle& style) {
        // A null cell counts as having no value and is never coloured.
        if ((cell.dataField == FieldFactMinusPlan || cell.dataField == FieldFactVariation) && !cell.value.isNull() &&
            cell.value.toReal() < 0)
            style.text = QColor(Qt::red);
        if (cell.dataField == FieldFact && cxCheckBoxBold->isChecked())
            style.bold = true;
    });
    cxGrid1 = named(new platform::pivot::PivotChartView(this), "cxGrid1");
    // The connection gets no grid here; ticking the chart checkbox attaches it.
    cxPivotGridChartConnection1 = new platform::pivot::PivotChartConnection(this);
    cxPivotGridChartConnection1->setObjectName(QStringLiteral("cxPivotGridChartConnection1"));
    cxPivotGridChartConnection1->setTarget(cxGrid1);
    // Rows as categories, matching the "Rows" menu item that starts checked.
    cxPivotGridChartConnection1->setCategoriesSource(platform::pivot::PivotChartConnection::CategoriesSource::Rows);
    cxSplitter1 = named(new QSplitter(Qt::Vertical, this), "cxSplitter1");
    cxSplitter1->addWidget(cxDBPivotGrid1);
    cxSplitter1->addWidget(cxGrid1);
    // The chart stays hidden until "Показать график" is ticked.
    cxGrid1->setVisible(false);

    createMenus();

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(u("План"), this));
    top->addWidget(cxLookupComboBoxPlan, 1);
    top->addWidget(new QLabel(u("Факт"), this));
    top->addWidget(cxLookupComboBoxFact, 1);
    top->addWidget(cxBtnOpen);
    top->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cxCheckBox1);
    bottom->addWidget(cxCheckBoxFile);
    bottom->addWidget(cxCheckBoxBold);
    bottom->addStretch(1);
    bottom->addWidget(cxButton1);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(MainMenu1);
    layout->addLayout(top);
    layout->addWidget(cxSplitter1, 1);
    layout->addLayout(bottom);

    using platform::ui::guardedSlot;
    connect(cxBtnOpen, &QPushButton::clicked, this, guardedSlot([this] { cxBtnOpenClick(); }));
    connect(cxButton1, &QPushButton::clicked, this, &QDialog::close);
    connect(cxCheckBox1, &QCheckBox::clicked, this, guardedSlot([this] { cxCheckBox1Click(); }));
    connect(cxCheckBoxFile, &QCheckBox::clicked, this, guardedSlot([this] { cxCheckBoxFileClick(); }));
    connect(cxCheckBoxBold, &QCheckBox::clicked, this, guardedSlot([this] { cxCheckBoxBoldClick(); }));

    platform::print::PrintLink& table = dxComponentPrinterBudget.addLink();
    platform::print::bindPrintLink(table, cxDBPivotGrid1);
    // One page setup serves both links; only the orientation differs, landscape for the table and
    // portrait for the chart.
    platform::print::PageSetup page;
    page.paper = QPageSize::Letter;
    page.orientation = QPageLayout::Landscape;
    page.shading = true;
    page.fitToPageWidth = true;
    page.shrinkToPageWidth = true;
    table.setPageSetup(page);
    platform::print::PrintLink& chart = dxComponentPrinterBudget.addLink();
    platform::print::bindPrintLink(chart, cxGrid1);
    page.orientation = QPageLayout::Portrait;
    chart.setPageSetup(page);
    // Links are numbered from 1: link 1 is the table and link 2 the chart, as N5Click and N6Click
    // select them.
    dxComponentPrinterBudget.setCurrentLink(1);

    // The pivot reads the budget query until file mode swaps the source.
    bindSource(UniQuery1);
    platform::ui::guarded([this] { FormCreate(); });
}

TfrmBudget::~TfrmBudget()
{
    // The chart connection lets go of the grid before the source is deleted.
    cxPivotGridChartConnection1->setGrid(nullptr);
    delete source_.data();
}

void TfrmBudget::createFields()
{
    using namespace platform::pivot;
    PivotEngine& e = engine;
    // index orders a field within its area, and every field may be moved to any area until
    // narrowed below.
    const auto add = [&e](const char* caption, const char* column, PivotArea area, int index, bool visible) {
        PivotField& f = e.addField(u(caption), QString::fromLatin1(column), area, index);
        f.setVisible(visible);
        f.setAllowedAreas(AllowAll);
        return &f;
    };
    using enum PivotArea;
    e.beginUpdate();
    FieldDate = add("Дата", "OUTDATE", Filter, 0, false);
    FieldMonth = add("Месяц", "OUTMONTH", Column, 0, true);
    // Months 1 to 12 are shown by name through monthName; any other value keeps its default text.
    FieldMonth->setOnGetGroupValueDisplayText([](PivotField&, const PivotValue& value, QString& text) {
        const std::int64_t month = value.isNumber() ? value.toInteger() : 0;
        if (month >= 1 && month <= 12)
            text = platform::format::monthName(int(month));
    });
    FieldPlace = add("Отдел(Цех, Торговая точка)", "NPLACE", Filter, 1, false);
    FieldState = add("Статья", "NSTATE", Row, 0, true);
    FieldTypes = add("Тип статьи", "OUTTYPES", Filter, 2, false);
    FieldPlan = add("План", "OUTPLANS", Data, 0, true);
    FieldPlan->setAllowedAreas(AllowValues);
    FieldFact = add("Факт", "OUTFACTS", Data, 1, true);
    // This field has no column: its value is computed per cell by the custom summary.
    FieldFactMinusPlan = add("Факт-План", "", Data, 2, true);
    FieldFactMinusPlan->setSummaryType(SummaryType::Custom);
    FieldFactMinusPlan->setOnCalculateCustomSummary(
        [this](PivotField& f, PivotCustomSummary& s) { FactMinusPlanCalculateCustomSummary(f, s); });
    for (PivotField* money : {FieldPlan, FieldFact, FieldFactMinusPlan}) {
        money->setValueType(ValueType::Money);
        money->setDisplayFormat(kMoneyFormat);
    }
    // A second field over OUTFACTS shows each fact as a percent change from the previous period;
    // it starts hidden in the filter area.
    FieldFactVariation = add("Факт % к пред. пер.", "OUTFACTS", Filter, 3, false);
    FieldFactVariation->setValueType(ValueType::Money);
    FieldFactVariation->setSummaryVariation(SummaryVariation::PercentVariation);
    FieldFactVariation->setDisplayFormat(kPercentFormat);
    // Also computed per cell from plan and fact, and hidden until it is moved out of the filter
    // area.
    FieldPercentDone = add("% выполнения", "", Filter, 4, false);
    FieldPercentDone->setSummaryType(SummaryType::Custom);
    FieldPercentDone->setValueType(ValueType::Real);
    FieldPercentDone->setDisplayFormat(kPercentFormat);
    FieldPercentDone->setOnCalculateCustomSummary(
        [this](PivotField& f, PivotCustomSummary& s) { PercentDoneCalculateCustomSummary(f, s); });
    FieldYear = add("Год", "AYEAR", Filter, 5, false);
    FieldQrt = add("Квартал", "QRT", Filter, 6, false);
    // Quarter 2 reads as "2-й квартал"; values outside 1..4 keep their default text.
    FieldQrt->setOnGetGroupValueDisplayText([](PivotField&, const PivotValue& value, QString& text) {
        const std::int64_t quarter = value.isNumber() ? value.toInteger() : 0;
        if (quarter >= 1 && quarter <= 4)
            text = QStringLiteral("%1-й квартал").arg(quarter);
    });
    e.endUpdate();
}

void TfrmBudget::createMenus()
{
    using platform::ui::guardedSlot;
    // Each menu handler is copied into a guardedSlot wrapper.
    const auto on = [this](QAction* action, auto handler) {
        connect(action, &QAction::triggered, this, guardedSlot([this, handler] { handler(); }));
    };
    MainMenu1 = named(new QMenuBar(this), "MainMenu1");
    QMenu* file = MainMenu1->addMenu(u("&Файл"));
    QMenu* exporting = file->addMenu(u("Экспорт"));
    miExportExcel = named(exporting->addAction(QStringLiteral("Excel")), "miExportExcel");
    miExportText = named(exporting->addAction(u("Текст")), "miExportText");
    miExportHtml = named(exporting->addAction(QStringLiteral("Html")), "miExportHtml");
    miExportXml = named(exporting->addAction(QStringLiteral("Xml")), "miExportXml");
    int tag = 1;
    for (QAction* item : {miExportExcel, miExportText, miExportHtml, miExportXml})
        on(item, [this, t = tag++] { miExportToExcelClick(t); });
    QMenu* print = file->addMenu(u("Печать"));
    N5 = named(print->addAction(u("Табличные данные")), "N5");
    N6 = named(print->addAction(u("График")), "N6");
    on(N5, [this] { N5Click(); });
    on(N6, [this] { N6Click(); });
    miExit = named(file->addAction(u("В&ыход")), "miExit");
    miExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    // Exit closes the window directly, as "Выйти" does.
    connect(miExit, &QAction::triggered, this, &QDialog::close);

    using platform::pivot::PivotChartConnection;
    QMenu* chart = MainMenu1->addMenu(u("Опции графика"));
    QMenu* data = chart->addMenu(u("Выбор данных"));
    // The action group makes the two data choices mutually exclusive.
    auto* dataGroup = new QActionGroup(this);
    miSelectedCells = named(data->addAction(u("Выделенные ячейки")), "miSelectedCells");
    miVisibleCells = named(data->addAction(u("Видимые ячейки")), "miVisibleCells");
    for (QAction* item : {miSelectedCells, miVisibleCells}) {
        item->setCheckable(true);
        dataGroup->addAction(item);
    }
    miVisibleCells->setChecked(true);
    on(miSelectedCells, [this] {
        cxPivotGridChartConnection1->setDataSource(PivotChartConnection::DataSource::SelectedCells);
    });
    on(miVisibleCells, [this] {
        cxPivotGridChartConnection1->setDataSource(PivotChartConnection::DataSource::VisibleCells);
    });
    QMenu* categories = chart->addMenu(u("Выбор категорий"));
    auto* categoryGroup = new QActionGroup(this);
    miSourceColumn = named(categories->addAction(QStringLiteral("Columns")), "miSourceColumn");
    miSourceRow = named(categories->addAction(QStringLiteral("Rows")), "miSourceRow");
    for (QAction* item : {miSourceColumn, miSourceRow}) {
        item->setCheckable(true);
        categoryGroup->addAction(item);
    }
    // Checked to match the Rows categories set in the constructor.
    miSourceRow->setChecked(true);
    // Hidden, as in the combined-data window; "Открыть" fills it with the chart's diagrams.
    miChartType = named(chart->addMenu(u("Тип диаграммы")), "miChartType");
    miChartType->menuAction()->setVisible(false);
    on(miSourceColumn, [this] {
        cxPivotGridChartConnection1->setCategoriesSource(PivotChartConnection::CategoriesSource::Columns);
    });
    on(miSourceRow, [this] {
        cxPivotGridChartConnection1->setCategoriesSource(PivotChartConnection::CategoriesSource::Rows);
    });

    QMenu* options = MainMenu1->addMenu(u("Опции"));
    QMenu* layout = options->addMenu(u("Общее расположение"));
    layout->menuAction()->setVisible(false);
    QMenu* totals = options->addMenu(u("Настройка итогов"));
    for (const char* caption :
         {"Показать итоги по группе в столбце", "Показать итоги по группе в строке", "Показать общие итоги в столбце",
          "Показать общие итоги в строке", "Показать итоги по группе для единичных значений",
          "Показать общие итоги для единичных значений"}) {
        QAction* item = totals->addAction(u(caption));
        item->setCheckable(true);
        // The order of totalsItems is the order SyncTotalVisibilityWithMenu reads them in: column,
        // row, column grand, row grand, then the two single-value settings.
        totalsItems << item;
        // Clicking any item resends all six settings.
        on(item, [this] { SyncTotalVisibilityWithMenu(); });
    }
    QMenu* elements = options->addMenu(u("Настройка элементов"));
    for (const char* caption : {"Показать область столбцов", "Показать область данных", "Показать область  фильтра",
                                "Показать разделитель фильтра", "Показать область строк"}) {
        QAction* item = elements->addAction(u(caption));
        item->setCheckable(true);
        // SyncElementsVisibilityWithMenu reads indices 0 to 4 in this caption order.
        elementsItems << item;
        on(item, [this] { SyncElementsVisibilityWithMenu(); });
    }
    QMenu* selection = options->addMenu(u("Выделение"));
    selection->menuAction()->setVisible(false);

    QMenu* styles = MainMenu1->addMenu(u("&Настройка&&Стилей"));
    QMenu* kind = styles->addMenu(u("&Тип"));
    auto* styleGroup = new QActionGroup(this);
    tag = 0;
    for (const char* caption : {"&Плоский", "&Стандартный", "&Отполированный", "Офис11"}) {
        QAction* item = kind->addAction(u(caption));
        item->setCheckable(true);
        styleGroup->addAction(item);
        styleItems << item;
        // Tags 0 to 3 follow the caption order and become look-and-feel values in StyleItemClick.
        on(item, [this, t = tag++] { StyleItemClick(t); });
    }
    // "Офис11" starts checked.
    styleItems.last()->setChecked(true);

    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    N1 = named(PopupMenu1->addAction(u("Настроить поля данных")), "N1");
    N2 = named(PopupMenu1->addAction(u("Записать в файл")), "N2");
    N3 = named(PopupMenu1->addAction(u("Читать их файла")), "N3");
    // The file items stay disabled until "Работать с файлом" is ticked.
    N2->setEnabled(false);
    N3->setEnabled(false);
    on(N2, [this] { N2Click(); });
    on(N3, [this] { N3Click(); });
    cxDBPivotGrid1->setPopupMenu(PopupMenu1);
}

void TfrmBudget::bindSource(platform::dataset::Dataset& dataset)
{
    // Rebinding to the dataset already shown keeps the current source.
    if (source_ && &source_->dataset() == &dataset)
        return;
    // The old source is deleted before a new one binds the engine to the other dataset.
    delete source_.data();
    source_ = new platform::pivot::DatasetPivotSource(dataset, engine, this);
}

void TfrmBudget::FormCreate()
{
    UniQueryPlan.open();
    UniQueryFact.open();
}

void TfrmBudget::cxBtnOpenClick()
{
    // Called only for its throw when the main module is missing.
    mainModule();
    const QVariant plan = cxLookupComboBoxPlan->value();
    const QVariant fact = cxLookupComboBoxFact->value();
    platform::ui::WaitCursor wait;
    UniQuery1.close();
    PageWidgets::setDate(UniQuery1, "indate1", Bdate);
    PageWidgets::setDate(UniQuery1, "indate2", Edate);
    for (const auto& [name, value] : {std::pair{"bplan", plan}, std::pair{"bfact", fact}}) {
        platform::db::Param& param = UniQuery1.paramByName(QString::fromLatin1(name));
        // An empty lookup box sends a null parameter; otherwise the chosen ID goes as a 32-bit
        // integer.
        if (value.isNull() || !value.isValid())
            param.setNull();
        else
            param.setInt32(value.toInt());
    }
    UniQuery1.open();
    // Columns are fitted to the new data, then the chart-type menu is rebuilt.
    cxDBPivotGrid1->ApplyBestFit();
    rebuildChartTypeMenu();
}

void TfrmBudget::rebuildChartTypeMenu()
{
    using Diagram = platform::pivot::PivotChartView::Diagram;
    // The menu mirrors the chart view's diagram selector: one checkable item per entry, the
    // current diagram checked, and choosing an item sets that diagram on the view.
    miChartType->clear();
    auto* group = new QActionGroup(miChartType);
    const QComboBox* diagrams = cxGrid1->diagramSelector();
    for (int i = 0; i < diagrams->count(); ++i) {
        const auto diagram = static_cast<Diagram>(diagrams->itemData(i).toInt());
        QAction* item = miChartType->addAction(diagrams->itemText(i));
        item->setCheckable(true);
        item->setChecked(diagram == cxGrid1->diagram());
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, diagram] { cxGrid1->setDiagram(diagram); });
    }
}

void TfrmBudget::FactMinusPlanCalculateCustomSummary(PivotField&, PivotCustomSummary& summary)
{
    Money difference;
    // Sums over the records that make up the cell, reading the plan and fact of each record.
    for (int record : summary.Records())
        difference = difference + FieldPlan->moneyAt(record) - FieldFact->moneyAt(record);
    summary.SetSummaryByIndex(SummaryType::Custom, difference);
}

void TfrmBudget::PercentDoneCalculateCustomSummary(PivotField&, PivotCustomSummary& summary)
{
    Money difference;
    Money plan;
    for (int record : summary.Records()) {
        difference = difference + FieldPlan->moneyAt(record) - FieldFact->moneyAt(record);
        plan = plan + FieldPlan->moneyAt(record);
    }
    double percent = 0;
    // Plan 200 and fact 150 give a difference of 50, and (1 - 50/200) * 100 = 75. With no plan
    // above zero, the percent stays 0.
    if (plan > Money())
        percent = (1 - difference.toDouble() / plan.toDouble()) * 100;
    summary.SetSummaryByIndex(SummaryType::Custom, percent);
}

void TfrmBudget::cxCheckBox1Click()
{
    const bool on = cxCheckBox1->isChecked();
    // The connection holds the grid only while the chart is shown.
    cxPivotGridChartConnection1->setGrid(on ? cxDBPivotGrid1 : nullptr);
    cxGrid1->setVisible(on);
    // Handle 1 lies between the grid and the chart and is hidden together with the chart.
    cxSplitter1->handle(1)->setVisible(on);
    // Refreshing when the chart is shown fills it from the current cells.
    if (on)
        cxPivotGridChartConnection1->refresh();
}

void TfrmBudget::cxCheckBoxFileClick()
{
    const bool on = cxCheckBoxFile->isChecked();
    N2->setEnabled(on);
    N3->setEnabled(on);
    // "Открыть" is disabled in file mode, because the pivot no longer reads the query.
    cxBtnOpen->setEnabled(!on);
    if (on) {
        // The table is created once per file mode and keeps its rows for as long as the mode stays
        // on.
        if (!ClientDataSet1) {
            ClientDataSet1 = std::make_unique<platform::dataset::VirtualTable>();
            ClientDataSet1->setObjectName(QStringLiteral("ClientDataSet1"));
        }
        bindSource(*ClientDataSet1);
    } else {
        // Rebinding to the query comes before the reset, so the pivot source never refers to a
        // destroyed table.
        bindSource(UniQuery1);
        ClientDataSet1.reset();
    }
}

void TfrmBudget::cxCheckBoxBoldClick()
{
    // Repainting makes the style handler read the checkbox again.
    cxDBPivotGrid1->viewport()->update();
}

void TfrmBudget::N2Click()
{
    // Does nothing outside file mode.
    if (!ClientDataSet1)
        return;
    platform::ui::FileDialogOptions options;
    options.filter = QStringLiteral("*.CDS");
    const QString file = platform::ui::promptSaveFile(options);
    if (file.isEmpty())
        return;
    // The table keeps what it holds; an empty one takes the budget rows first.
    if (UniQuery1.isActive() && !UniQuery1.isEmpty() && (!ClientDataSet1->isActive() || ClientDataSet1->isEmpty())) {
        ClientDataSet1->close();
        platform::dataset::BatchMove(UniQuery1, *ClientDataSet1).execute();
    }
    if (!ClientDataSet1->isActive())
        ClientDataSet1->openEmpty();
    ClientDataSet1->saveToFile(file);
}

void TfrmBudget::N3Click()
{
    if (!ClientDataSet1)
        return;
    platform::ui::FileDialogOptions options;
    options.filter = QStringLiteral("*.CDS");
    const QString file = platform::ui::promptOpenFile(options);
    if (file.isEmpty())
        return;
    // A file of other records than the cross-tab's is refused, the rows shown kept.
    ClientDataSet1->loadFromFile(file, platform::pivot::requiredFields(engine));
}

void TfrmBudget::miExportToExcelClick(int tag)
{
    // Tags outside 1..4 do nothing; a valid tag picks both the filter and the type written when
    // "Все" is chosen.
    if (tag < 1 || tag > 4)
        return;
    namespace ex = platform::exporting;
    ex::ExportPrompt prompt;
    prompt.defaultName = QStringLiteral("FilesaveXLS");
    prompt.filter = kExportFilter;
    prompt.filterIndex = tag;
    prompt.ownType = kExportTypes[tag - 1];
    const ex::ExportTarget file = ex::askExportTarget(prompt);
    if (!file.cancelled())
        ex::exportPivotAs(file, *cxDBPivotGrid1, true, true);
}

void TfrmBudget::N5Click()
{
    dxComponentPrinterBudget.setCurrentLink(1);
    // N5 previews the table link and N6 the chart link.
    dxComponentPrinterBudget.previewCurrent(this);
}

void TfrmBudget::N6Click()
{
    dxComponentPrinterBudget.setCurrentLink(2);
    dxComponentPrinterBudget.previewCurrent(this);
}

void TfrmBudget::StyleItemClick(int tag)
{
    // Checking the item here keeps the menu in step when a style is chosen by tag.
    if (tag >= 0 && tag < styleItems.size())
        styleItems[tag]->setChecked(true);
    if (tag >= 4) {
        cxDBPivotGrid1->setNativeStyle(!cxDBPivotGrid1->nativeStyle());
        return;
    }
    // Native style is switched off so that the chosen look and feel shows.
    cxDBPivotGrid1->setNativeStyle(false);
    cxDBPivotGrid1->setLookAndFeel(static_cast<platform::pivot::PivotLookAndFeel>(tag));
}

void TfrmBudget::SyncTotalVisibilityWithMenu()
{
    // The options are copied, changed and set back, so the fields not touched here keep their
    // values.
    platform::pivot::PivotOptions options = engine.options();
    options.columnTotals = totalsItems[0]->isChecked();
    options.rowTotals = totalsItems[1]->isChecked();
    options.columnGrandTotals = totalsItems[2]->isChecked();
    options.rowGrandTotals = totalsItems[3]->isChecked();
    options.totalsForSingleValues = totalsItems[4]->isChecked();
    options.grandTotalsForSingleValues = totalsItems[5]->isChecked();
    engine.setOptions(options);
}

void TfrmBudget::SyncElementsVisibilityWithMenu()
{
    // The view options are handled the same way: all five areas follow their menu items.
    platform::pivot::PivotViewOptions options = cxDBPivotGrid1->viewOptions();
    options.columnArea = elementsItems[0]->isChecked();
    options.dataArea = elementsItems[1]->isChecked();
    options.filterArea = elementsItems[2]->isChecked();
    options.filterSeparator = elementsItems[3]->isChecked();
    options.rowArea = elementsItems[4]->isChecked();
    cxDBPivotGrid1->setViewOptions(options);
}

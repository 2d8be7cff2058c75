/*
 * Builds the sales cross-tab page: a sort panel above, the cross-tab over the sales query's
 * records, the linked views under it and a bottom panel with load options and file controls. The
 * engine's fields are made first, then the grid, panels, linked views and cell menu, and last the
 * connections. Loading sets statement, period and flags on the data module's sales query and loads
 * while keeping the old rows; on success recordsLoaded fits widths and reapplies the sort.
 * Double-click and cell menu actions take the cell from the grid's hit test and pass it to a
 * drill-down or chart callback when one is set.
 */
#include "workspace/SalesTab.h"

#include "data/FIBDataModul.h"
#include "data/PeriodLoads.h"
#include "data/KorvelGlobalVar.h"
#include "platform/pivot/datasetpivotsource.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "platform/ui/apperror.h"
#include "platform/ui/datefield.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "platform/ui/waitcursor.h"
#include "kit/GroupValueTexts.h"
#include "workspace/KorvelAnalize.h"
#include "kit/CrossTabSortPanel.h"
#include "kit/CrossTabWidgets.h"
#include "kit/PageLoads.h"
#include "kit/PageWidgets.h"
#include "workspace/SalesLinkedViews.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

using namespace platform::pivot;

namespace {

using PageWidgets::named;
using PageWidgets::u;

// The sort-field box's items and the captions of the fields they choose; the
// last item is empty and chooses none. "Месяц" finds the month-number field,
// the first of the two fields of that caption.
constexpr std::array<std::pair<const char*, const char*>, 7> kSortFields{{
    {"Склад/Магазин", "Склад"},
    {"Покупатель", "Покупатель"},
    {"Товар", "Товар"},
    {"Группа 1-го уровня", "Группа 1-го уровня"},
    {"Товарная группа", "Товарная группа"},
    {"День недели", "День недели"},
    {"Месяц", "Месяц"},
}};
constexpr int kInitialSortField = 2; // "Товар"

// The sort-by box's items and the captions of the data fields they sort by; item
// 0 "Пусто" takes the sorting by a summary away, the last item is empty.
constexpr std::array<std::pair<const char*, const char*>, 6> kSortByFields{{
    {"Пусто", nullptr},
    {"Доход", "Доход"},
    {"Количество", "Количество"},
    {"Сумма по документу", "Сумма по документу"},
    {"Торговая надбавка", "Торговая надбавка"},
    {"Доход - %", "Удельный вес к всему доходу"},
}};

// Percentages with two decimals and the sign. The sign is text: the values are
// already in percent.
const QString kPercentFormat = QStringLiteral("0.00%");

} // namespace

// Order matters: the grid needs the fields (its progress bar uses cxDBPivotGrid1Field3), and
// SalesLinkedViews needs both the grid's engine and cxCheckVisiableGrid10, which createBottomPanel
// makes; the bottom panel is still added last, below the linked views.
SalesTab::SalesTab(DateField* periodBegin, DateField* periodEnd, QWidget* parent)
    : CrossTabPage(periodBegin, periodEnd, "SalesTab", parent)
{
    fileBox.table.setObjectName(QStringLiteral("VirtualTableData"));
    createFields();
    createPivotGrid();
    QVBoxLayout* layout = CrossTabWidgets::createPageLayout(this);
    layout->addWidget(createSortPanel());
    // Stretch 1 gives the cross-tab all spare height; the linked grid has a fixed height.
    layout->addWidget(cxDBPivotGrid1, 1);
    QWidget* bottomPanel = createBottomPanel();
    linkedViews = new SalesLinkedViews(*cxDBPivotGrid1, cxCheckVisiableGrid10, {}, this);
    layout->addWidget(linkedViews);
    layout->addWidget(bottomPanel);
    createCellMenu();
    // Connections come last, when every control and action they use exists.
    connectControls();
}

// The panel works on engine_ and gets copies of both item tables; the page's control members then
// point at the panel's controls, and the sort slots below forward to the panel.
QWidget* SalesTab::createSortPanel()
{
    CrossTabSortPanel::Items sortFields(kSortFields.begin(), kSortFields.end());
    CrossTabSortPanel::Items sortByFields(kSortByFields.begin(), kSortByFields.end());
    CrossTabSortPanel::Look look;
    look.objectName = "PanelSortTab2";
    look.minimumContentsLength = 8;
    look.sortFieldMaximumWidth = 220;
    look.sortByMaximumWidth = 260;
    look.blankItems = true;
    sortPanel = new CrossTabSortPanel(engine_, std::move(sortFields), kInitialSortField, std::move(sortByFields),
                                      look, this);
    cbxSortField = sortPanel->cbxSortField;
    cbxSortByField = sortPanel->cbxSortByField;
    speTopCount = sortPanel->speTopCount;
    cbxTopValuesShowOthers = sortPanel->cbxTopValuesShowOthers;
    return sortPanel;
}

// Column 0 holds the load button and the file controls, column 1 the three load options, column 2
// visibility and the custom filter; the stretching column 3 keeps them packed to the left.
QWidget* SalesTab::createBottomPanel()
{
    auto* panel = named(new QWidget(this), "PanelTab2Bottom");
    // Columns of a few lines each, so that the page fits the main window at its smallest.
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(12);

    ActFormDataForWork = named(new QAction(u("Сформировать данные по продажам"), this), "ActFormDataForWork");
    // The button copies the action's caption; connectControls makes it trigger the action and
    // follow its enabled state.
    cxBtnFormDataForWork = named(new QPushButton(ActFormDataForWork->text(), panel), "cxBtnFormDataForWork");
    fileBox.createToggle(panel, "работать с файлом", "cxCBoxTab2WorWithkFile");
    QHBoxLayout* edit = fileBox.createFileRow(panel, "cxBTnEditTab2FileEnable", "cxBTnEditTab2FileEnableButton");
    // Read-only: the path cannot be typed, only set through its button.
    cxBTnEditTab2FileEnable->setReadOnly(true);
    edit->setSpacing(0);
    grid->addWidget(cxBtnFormDataForWork, 0, 0);
    grid->addWidget(cxCBoxTab2WorWithkFile, 1, 0);
    grid->addLayout(edit, 2, 0);

    cxCheckWaresGroupTab2 =
        named(new QCheckBox(u("учитывать товарную группу"), panel), "cxCheckWaresGroupTab2");
    cxCheckBufferTab2 = named(new QCheckBox(u("учитывать данные в буфере"), panel), "cxCheckBufferTab2");
    cxCheckLastPeriodTab2 =
        named(new QCheckBox(u("Сопоставимый период год назад"), panel), "cxCheckLastPeriodTab2");
    cxCheckVisiableGrid10 = named(new QCheckBox(u("Видимость таблицы"), panel), "cxCheckVisiableGrid10");
    cxCBoxCustomFiltrtTab2 =
        named(new QCheckBox(u("Включить настраиваемый фильт"), panel), "cxCBoxCustomFiltrtTab2");
    grid->addWidget(cxCheckWaresGroupTab2, 0, 1);
    grid->addWidget(cxCheckBufferTab2, 1, 1);
    grid->addWidget(cxCheckLastPeriodTab2, 2, 1);
    grid->addWidget(cxCheckVisiableGrid10, 0, 2);
    grid->addWidget(cxCBoxCustomFiltrtTab2, 1, 2);

    grid->addWidget(fileBox.createChoice(panel, "cxRGroupTab2File", "cxRGroupTab2FileRead", "cxRGroupTab2FileWrite"),
                    3, 0);
    grid->setColumnStretch(3, 1);

    // The file controls wait for "работать с файлом".
    fileBox.disableFileControls();
    return panel;
}

// Each field gets a caption, a database column, an area with its index there, and a tag; data
// fields may only move among values, all others only among axes, unless a later call changes this.
// Everything is added inside one begin/end update of the engine.
void SalesTab::createFields()
{
    PivotEngine& e = engine_;
    const auto add = [&e](const char* caption, const char* column, PivotArea area, int index, int tag) {
        PivotField& f = e.addField(u(caption), QString::fromLatin1(column), area, index);
        f.setTag(tag);
        f.setAllowedAreas(area == PivotArea::Data ? AllowValues : AllowAxes);
        return &f;
    };
    using enum PivotArea;
    e.beginUpdate();
    cxDBPivotGrid1FieldIDSH = add("Склад", "OUTPLACE", Filter, 6, 27);
    cxDBPivotGrid1FieldIDSH->setSortOrder(SortOrder::Descending);
    cxDBPivotGrid1FieldIDSH->setGroupsExpanded(false);
    cxDBPivotGrid1FieldDOCDATE = add("Дата", "OUTDATE", Filter, 2, 25);
    cxDBPivotGrid1FieldDOCDATE->setValueType(ValueType::DateTime);
    // Indices order fields within their area: the data area reads document sum 0, quantity 1,
    // income 2, share of income 3, markup 4.
    cxDBPivotGrid1FieldQUANTITY = add("Количество", "OUTQUANTITY", Data, 1, 30);
    cxDBPivotGrid1FieldWAREname = add("Товар", "OUTNAMEWARES", Filter, 5, 28);
    cxDBPivotGrid1FieldWAREname->setSortOrder(SortOrder::Descending);
    // Sums of money add up exactly, in ten-thousandths.
    cxDBPivotGrid1FieldDocSum = add("Сумма по документу", "OUTSUM", Data, 0, 26);
    CrossTabWidgets::money(cxDBPivotGrid1FieldDocSum);
    // The column area holds this field at index 1 and the month-name field of the same caption at
    // index 0.
    cxDBPivotGrid1FieldMonth = add("Месяц", "OUTMANTHOFYEAR", Column, 1, 29);
    cxDBPivotGrid1FieldMonth->setOnGetGroupValueDisplayText(
        [this](PivotField& f, const PivotValue& v, QString& t) {
            cxDBPivotGrid1FieldMonthGetGroupValueDisplayText(f, v, t);
        });
    cxDBPivotGrid1OUTWEEK = add("Неделя", "OUTWEEKOFMANTH", Filter, 3, 35);
    cxDBPivotGrid1Taxe = add("Доход", "OUTDELTASUM", Data, 2, 39);
    CrossTabWidgets::money(cxDBPivotGrid1Taxe);
    cxDBPivotGrid1Client = add("Покупатель", "OUTCLIENT", Filter, 4, 20);
    cxDBPivotGrid1Client->setCustomTotals({SummaryType::Custom});
    cxDBPivotGrid1Client->setGroupsExpanded(false);
    cxDBPivotGrid1Firm = add("Фирма", "OUTFIRM", Filter, 0, 31);
    cxDBPivotGrid1Firm->setGroupsExpanded(false);
    cxDBPivotGrid1Group1 = add("Группа 1-го уровня", "OUTFIRSTGROUP", Row, 0, 32);
    cxDBPivotGrid1Group1->setGroupsExpanded(false);
    cxDBPivotGrid1EdIZ = add("Ед.изм", "OUTEDIZ", Filter, 1, 22);
    cxDBPivotGrid1EdIZ->setVisible(false);
    cxDBPivotGrid1EdIZ->setHidden(true);
    cxDBPivotGrid1GroupW = add("Товарная группа", "OUTGROUP", Filter, 7, 33);
    cxDBPivotGrid1GroupW->setGroupsExpanded(false);
    cxDBPivotGrid1Field1 = add("Удельный вес к всему доходу", "OUTPIESOFDELTASUM", Data, 3, 23);
    cxDBPivotGrid1Field1->setDisplayFormat(kPercentFormat);
    cxDBPivotGrid1Field1->setVisible(false);
    cxDBPivotGrid1Field1->setHidden(true);
    cxDBPivotGrid1Year = add("Год", "OUTYEAR", Filter, 8, 41);
    cxDBPivotGrid1NameManth = add("Месяц", "OUTNAMEMONTH", Column, 0, 34);
    cxDBPivotGrid1NameManth->setVisible(false);
    cxDBPivotGrid1NameManth->setSortOrder(SortOrder::Ascending);
    // No database column: the markup's value comes only from the custom summary, computed from the
    // document sum and income of the cell's records.
    cxDBPivotGrid1SellerDiscont = add("Торговая надбавка", "", Data, 4, 38);
    cxDBPivotGrid1SellerDiscont->setSummaryType(SummaryType::Custom);
    cxDBPivotGrid1SellerDiscont->setDisplayFormat(QStringLiteral("0.0%"));
    cxDBPivotGrid1SellerDiscont->setOnCalculateCustomSummary([this](PivotField& f, PivotCustomSummary& s) {
        cxDBPivotGrid1SellerDiscontCalculateCustomSummary(f, s);
    });
    // The markup only reads its cell's records, so cells may be computed side by side.
    cxDBPivotGrid1SellerDiscont->setCustomSummaryConcurrent(true);
    cxDBPivotGrid1DayOfWeek = add("День недели", "OUTDAYOFWEEK", Filter, 9, 21);
    cxDBPivotGrid1DayOfWeek->setSortOrder(SortOrder::Descending);
    cxDBPivotGrid1DayOfWeek->setOnGetGroupValueDisplayText(
        [this](PivotField& f, const PivotValue& v, QString& t) {
            cxDBPivotGrid1DayOfWeekGetGroupValueDisplayText(f, v, t);
        });
    cxDBPivotGrid1WeekOfMonth = add("Неделя в месяце", "OUTDATEWEEK", Filter, 10, 40);
    cxDBPivotGrid1WeekOfMonth->setVisible(false);
    cxDBPivotGrid1WeekOfMonth->setSortOrder(SortOrder::Descending);
    cxDBPivotGrid1QRT = add("Квартал", "OUTDATEQRT", Filter, 11, 37);
    cxDBPivotGrid1QRT->setOnGetGroupValue(
        [this](PivotField& f, PivotValue& v) { cxDBPivotGrid1QRTGetGroupValue(f, v); });
    cxDBPivotGrid1QRT->setOnGetGroupValueDisplayText([this](PivotField& f, const PivotValue& v, QString& t) {
        cxDBPivotGrid1QRTGetGroupValueDisplayText(f, v, t);
    });
    cxDBPivotGrid1Field2 = add("Тип клиента", "TYPE", Filter, 12, 24);
    cxDBPivotGrid1Project = add("Проект", "outprojectname", Filter, 13, 36);
    // The income a second time, as its share of the column's income, drawn as a bar.
    cxDBPivotGrid1Field3 = add("Доход - %", "OUTDELTASUM", Filter, 16, 0);
    cxDBPivotGrid1Field3->setAllowedAreas(AllowValues);
    cxDBPivotGrid1Field3->setValueType(ValueType::Money);
    // Each cell shows its income as a percentage of its column's income.
    cxDBPivotGrid1Field3->setSummaryVariation(SummaryVariation::PercentOfColumn);
    cxDBPivotGrid1Field3->setDisplayFormat(kPercentFormat);
    cxDBPivotGrid1Field4 = add("", "OUTWARES", Filter, 14, 0);
    cxDBPivotGrid1Field4->setVisible(false);
    cxDBPivotGrid1TypeABC = add("ABC", "typeabc", Filter, 15, 0);

    CrossTabWidgets::showTotalsForSingleValues(e);
    e.endUpdate();
}

void SalesTab::createPivotGrid()
{
    // The grid shows engine_, which must already hold its fields.
    cxDBPivotGrid1 = CrossTabWidgets::createGrid(this, "cxDBPivotGrid1", engine_);
    PivotViewOptions view = cxDBPivotGrid1->viewOptions();
    view.markNarrowCells = true;
    cxDBPivotGrid1->setViewOptions(view);
    PivotSelectionOptions selection = cxDBPivotGrid1->selectionOptions();
    // Multi-select lets the drill-down dataset of the linked views follow several selected cells.
    selection.multiSelect = true;
    cxDBPivotGrid1->setSelectionOptions(selection);
    cxDBPivotGrid1->setColumnGrandTotalWidth(695);
    cxDBPivotGrid1->setRowGrandTotalWidth(695);
    // Draws the income share as a bar; the field must exist, so createFields runs before this.
    cxDBPivotGrid1->setProgressBar(*cxDBPivotGrid1Field3,
                                   PivotProgressBar{QColor(0x80, 0x00, 0x00), QColor(), 100.0});
}

void SalesTab::createCellMenu()
{
    PopupMenu4 = named(new QMenu(this), "PopupMenu4");
    ActChartForCell = named(PopupMenu4->addAction(u("КроссГрафикКолонки")), "ActChartForCell");
    ActChartForCell3 = named(PopupMenu4->addAction(u("КроссГрафикСтроки")), "ActChartForCell3");
    ActDriilDawnDataForCell =
        named(PopupMenu4->addAction(u("Детализация данных в ячейке")), "ActDriilDawnDataForCell");
    QMenu* exportMenu = named(PopupMenu4->addMenu(QStringLiteral("Export")), "Export2");
    Excel2 = named(exportMenu->addAction(QStringLiteral("Excel")), "Excel2");
    N78 = named(PopupMenu4->addAction(u("Печать")), "N78");
    // Kept from the menu's first charts: hidden, and wired to nothing.
    for (const char* caption : {"График", "График_c_группами", "Test"})
        PopupMenu4->addAction(u(caption))->setVisible(false);
    // The grid shows this menu; aboutToPopupMenu, connected later, records the cell it opened on.
    cxDBPivotGrid1->setPopupMenu(PopupMenu4);
}

void SalesTab::connectControls()
{
    using platform::ui::guardedSlot;
    // Every connection made with on wraps the member call in guardedSlot the same way.
    const auto on = [this](auto* sender, auto signal, void (SalesTab::*handler)()) {
        connect(sender, signal, this, guardedSlot([this, handler] { (this->*handler)(); }));
    };
    on(ActFormDataForWork, &QAction::triggered, &SalesTab::ActFormDataForWorkExecute);
    // The button only triggers the action, so a click runs the load once, through the action's
    // guarded handler.
    connect(cxBtnFormDataForWork, &QPushButton::clicked, ActFormDataForWork, &QAction::trigger);
    // The button follows its action's availability, as a bound button does.
    connect(ActFormDataForWork, &QAction::enabledChanged, cxBtnFormDataForWork, &QPushButton::setEnabled);
    on(cxCBoxCustomFiltrtTab2, &QCheckBox::toggled, &SalesTab::cxCBoxCustomFiltrtTab2PropertiesChange);
    on(cxCBoxTab2WorWithkFile, &QCheckBox::clicked, &SalesTab::cxCBoxTab2WorWithkFileClick);
    on(cxBTnEditTab2FileEnableButton, &QToolButton::clicked,
       &SalesTab::cxBTnEditTab2FileEnablePropertiesButtonClick);
    // Each load asks for the query through salesModule, which throws AppError when no module
    // exists and rebinds source_ otherwise.
    fileBox.query = [this]() -> platform::dataset::Query& { return salesModule().UniQrySelectWaresSellsOfDays; };
    // The file controls get the fields the engine requires, computed each time they ask.
    fileBox.requiredFields = [this] { return platform::pivot::requiredFields(engine_); };
    fileBox.recordsLoaded = [this] { recordsLoaded(); };
    // The file box enables or disables the action, and through it the button.
    fileBox.setLoadEnabled = [this](bool enabled) { ActFormDataForWork->setEnabled(enabled); };
    on(cxDBPivotGrid1, &PivotGrid::doubleClicked, &SalesTab::cxDBPivotGrid1DblClick);
    on(cxDBPivotGrid1, &PivotGrid::aboutToPopupMenu, &SalesTab::PopupMenu4Popup);
    on(ActChartForCell, &QAction::triggered, &SalesTab::ActChartForCellExecute);
    on(ActChartForCell3, &QAction::triggered, &SalesTab::ActChartForCell3Execute);
    on(ActDriilDawnDataForCell, &QAction::triggered, &SalesTab::ActDriilDawnDataForCellExecute);
}

void SalesTab::bindSalesQuery(TuniFDataModul& module)
{
    // Binding on each call keeps source_ on the current module's sales query.
    source_.bind(module.UniQrySelectWaresSellsOfDays);
}

TuniFDataModul& SalesTab::salesModule()
{
    // Throws before binding when no sales module exists; in a load, the catch reports it as a
    // failed selection.
    if (uniFDataModul == nullptr)
        throw platform::AppError(QStringLiteral("Модуль данных продаж не создан"));
    bindSalesQuery(*uniFDataModul);
    return *uniFDataModul;
}

void SalesTab::ActFormDataForWorkExecute()
{
    try {
        const platform::ui::WaitCursor wait(platform::ui::CursorKind::SqlWait);
        // The last-period flag is read once, before the statement is built.
        const bool lastPeriod = cxCheckLastPeriodTab2->isChecked();
        // The query keeps showing its rows until the new ones are all there: a
        // cancelled or failed load leaves the page as it was.
        platform::dataset::Query& query = salesModule().UniQrySelectWaresSellsOfDays;
        // The statement is set before its parameters get values below; the buffer flag and the key
        // column go with it.
        PageLoads::setStatement(query,
                                {QStringLiteral("select sk.*, aw.typeabc from CHOICE_DATA_FOR_SELL_2(:indate1, "
                                                ":indate2, :INCHOICEWARESGROUP, :enablelastperiod) sk"),
                                 QStringLiteral(" left join abcandwares aw on sk.outwares=aw.idwares")},
                                cxCheckBufferTab2->isChecked(), QStringLiteral("sk.outwares"));
        // The wares-group parameter is ChoiceWaresGroupId when its box is ticked and 0 otherwise.
        PageLoads::setPeriod(query, periodBegin_->value(), periodEnd_->value(),
                             cxCheckWaresGroupTab2->isChecked() ? ChoiceWaresGroupId : 0);
        // enablelastperiod gets 1 when the comparable-period box is ticked, 0 otherwise.
        query.paramByName(QStringLiteral("enablelastperiod")).setInt32(lastPeriod ? 1 : 0);
        // The buffer box also chooses which rows loadSales reads.
        const auto rows = cxCheckBufferTab2->isChecked() ? PeriodLoads::SalesRows::SomeLines
                                                         : PeriodLoads::SalesRows::EveryLine;
        // recordsLoaded runs only when loadKeepingRows returns true; otherwise the page keeps its
        // old rows.
        if (PageLoads::loadKeepingRows(this, query, [rows](platform::dataset::PeriodLoader& loader) {
                return PeriodLoads::loadSales(loader, rows);
            }))
            recordsLoaded();
    } catch (...) {
        // The page's message, then the cause; the wait cursor is gone already.
        PageLoads::failed(QStringLiteral("Ошибка выбора!"));
    }
}

void SalesTab::recordsLoaded()
{
    // Widths are fitted to the new values, then the current sort field's settings are reapplied to
    // them.
    cxDBPivotGrid1->ApplyBestFit();
    SortFieldChanged();
}

PivotField* SalesTab::CurrentField() const
{
    // The sort panel decides the current field from its own boxes.
    return sortPanel->CurrentField();
}

void SalesTab::SortFieldChanged()
{
    sortPanel->cbxSortFieldPropertiesChange();
}

void SalesTab::SortByChanged()
{
    sortPanel->cbxSortByFieldPropertiesChange();
}

void SalesTab::speTopCountPropertiesChange()
{
    sortPanel->speTopCountPropertiesChange();
}

void SalesTab::cbxTopValuesShowOthersPropertiesChange()
{
    sortPanel->cbxTopValuesShowOthersPropertiesChange();
}

void SalesTab::cxCBoxCustomFiltrtTab2PropertiesChange()
{
    // Ticked shows the prefilter bar always, unticked never.
    cxDBPivotGrid1->setPrefilterBarMode(cxCBoxCustomFiltrtTab2->isChecked() ? PrefilterBarMode::Always
                                                                            : PrefilterBarMode::Never);
}

void SalesTab::cxCBoxTab2WorWithkFileClick()
{
    fileBox.toggleClicked();
}

void SalesTab::cxBTnEditTab2FileEnablePropertiesButtonClick()
{
    fileBox.fileButtonClicked();
}

// Markup in percent of cost: cost is document sum minus income, both added over every record of
// every part. Example: sums 1000 and 500 with incomes 200 and 100 give cost 1200 and income 300,
// so 300 / 1200 × 100 = 25.0, shown as "25.0%".
void SalesTab::cxDBPivotGrid1SellerDiscontCalculateCustomSummary(PivotField& /*field*/,
                                                                 PivotCustomSummary& summary)
{
    using platform::format::Money;
    Money cost;
    Money income;
    // A total's records come in parts, each read in place: no list of all of them.
    for (int part = 0; part < summary.partCount(); ++part) {
        // Both arrays below hold count values for this part, in the same record order.
        const int count = summary.part(part).size();
        const Money* sums = summary.moneys(*cxDBPivotGrid1FieldDocSum, part);
        const Money* incomes = summary.moneys(*cxDBPivotGrid1Taxe, part);
        for (int i = 0; i < count; ++i) {
            // Money adds exactly; only the final ratio is converted to double.
            cost += sums[i] - incomes[i];
            income += incomes[i];
        }
    }
    // Zero or negative cost sets no value, so there is no division by zero.
    if (cost > Money())
        summary.SetSummaryByIndex(SummaryType::Custom, income.toDouble() / cost.toDouble() * 100.0);
}

void SalesTab::cxDBPivotGrid1FieldMonthGetGroupValueDisplayText(PivotField& /*field*/,
                                                                const PivotValue& value, QString& text)
{
    // Month numbers are shown through the shared month texts.
    GroupValueTexts::showMonth(value, text);
}

void SalesTab::cxDBPivotGrid1DayOfWeekGetGroupValueDisplayText(PivotField& /*field*/, const PivotValue& value,
                                                               QString& text)
{
    GroupValueTexts::showWeekday(value, text);
}

void SalesTab::cxDBPivotGrid1QRTGetGroupValue(PivotField& /*field*/, PivotValue& value)
{
    // The quarter field's value is replaced by its quarter before grouping; the display text below
    // shows that value.
    GroupValueTexts::groupByQuarter(value);
}

void SalesTab::cxDBPivotGrid1QRTGetGroupValueDisplayText(PivotField& /*field*/, const PivotValue& value,
                                                         QString& text)
{
    GroupValueTexts::showQuarter(value, text);
}

// Hands over and then runs the same code as the menu's drill-down item.
void SalesTab::cxDBPivotGrid1DblClick()
{
    KorvelGlobalVar::handOverGoodsDrillDown();
    ActDriilDawnDataForCellExecute();
}

void SalesTab::ActDriilDawnDataForCellExecute()
{
    // The drill-down window reads where it was opened from and what its buffer
    // holds; from this tab that is always the cross-tab's goods, whatever another
    // window left there.
    KorvelGlobalVar::handOverGoodsDrillDown();
    const PivotHitTest hit = cxDBPivotGrid1->hitTest();
    // Only a data cell leads further; headers and empty space do nothing.
    if (!hit.HitAtDataCell())
        return;
    // The callback may be unset; then nothing opens.
    if (cxShowDrillDownDataSource)
        cxShowDrillDownDataSource(hit.crossCell);
}

void SalesTab::PopupMenu4Popup()
{
    const PivotHitTest hit = cxDBPivotGrid1->hitTest();
    // Only a data cell replaces popupCell_; opening the menu elsewhere keeps the previous cell.
    if (hit.HitAtDataCell())
        popupCell_ = ViewCell(hit.rowIndex, hit.columnIndex);
}

void SalesTab::ActChartForCellExecute()
{
    // Needs both a data cell under the cursor now and a cell stored at popup time; the stored one
    // is used.
    if (!cxDBPivotGrid1->hitTest().HitAtDataCell() || !popupCell_)
        return;
    const auto [row, column] = *popupCell_;
    // The view may have shrunk since the popup, so the stored position is checked against the
    // current view size.
    if (row >= engine_.viewRowCount() || column >= engine_.viewColumnCount())
        return;
    const int dataIndex = engine_.cellDataIndex(row, column);
    // A negative data index means the cell has no data field, and nothing is shown.
    if (dataIndex < 0)
        return;
    // Maps the cell's position among the data fields to the field's index in the engine.
    const int fieldIndex = engine_.dataFields()[static_cast<std::size_t>(dataIndex)]->index();
    platform::ui::showMessage(
        QStringLiteral("Col: %1 Row: %2 FieldIndex: %3").arg(column).arg(row).arg(fieldIndex));
    *ASelectForm = 2;
    // The chart callback may be unset; then nothing opens.
    if (ShowChartDataForCellInGrid)
        ShowChartDataForCellInGrid(engine_.crossCell(row, column), fieldIndex, 1, column, row);
}

void SalesTab::ActChartForCell3Execute()
{
    // Unlike ActChartForCell, this uses the hit test's cell and data field index directly, with no
    // stored popup cell.
    const PivotHitTest hit = cxDBPivotGrid1->hitTest();
    if (!hit.HitAtDataCell())
        return;
    *ASelectForm = 3;
    if (ShowChartDataForCellInGrid)
        ShowChartDataForCellInGrid(hit.crossCell, hit.dataFieldIndex, 2, hit.columnIndex, hit.rowIndex);
}

/*
 * Builds the turnover cross-tab page from a pivot engine with fields over the monthly records, a
 * grid on that engine, and a bottom panel. The panel holds the load button with its two options,
 * the data-file controls, export and print. Records reach the grid through the sales module's
 * monthly query in two ways: the load button sets the query's statement and period and loads it,
 * and the file box's callbacks point at the same query. Before either load, readNames refills the
 * three id-to-name tables that the outlet, firm and group fields read while grouping, and after a
 * load the grid's columns are fitted to their content. Fields with no source column take their
 * values from TurnoverMonthMeasures, which reads the month fields handed to it in createFields.
 */
#include "workspace/TurnoverTab.h"

#include "data/FIBDataModul.h"
#include "data/KorvelFBData.h"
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
#include "kit/CrossTabWidgets.h"
#include "kit/PageLoads.h"
#include "kit/PageWidgets.h"
#include "workspace/TurnoverCellActions.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace platform::pivot;
using PageWidgets::named;
using PageWidgets::u;

namespace {

// The names of a lookup list by its integer key; nothing while the list is closed.
QHash<std::int64_t, QString> namesOf(platform::dataset::Dataset& list)
{
    QHash<std::int64_t, QString> names;
    // An empty table comes back when the list is closed or has no ID or NAME column, so every id
    // then keeps showing as its number.
    if (!list.isActive())
        return names;
    const platform::dataset::Field* id = list.findField(QStringLiteral("ID"));
    const platform::dataset::Field* name = list.findField(QStringLiteral("NAME"));
    if (id == nullptr || name == nullptr)
        return names;
    names.reserve(list.recordCount());
    // Rows with a null id or a null name are skipped and names are trimmed; an id that repeats
    // keeps the name of its last row, because insert replaces the earlier entry.
    for (int row = 0; row < list.recordCount(); ++row)
        if (!id->isNullAt(row) && !name->isNullAt(row))
            names.insert(id->valueAt(row).toLongLong(), name->asStringAt(row).trimmed());
    return names;
}

// Groups the records of an id field by the id's name, when it has one.
void groupByName(PivotField& field, const QHash<std::int64_t, QString>& names)
{
    // The handler holds the table by reference, so the table must live as long as the field; the
    // tab's member tables do. Non-numeric values pass through unchanged, and a number missing from
    // the table stays a number. For example, firm 17 with no entry groups as 17, while a firm
    // found in the table becomes a text group value holding its name.
    field.setOnGetGroupValue([&names](PivotField&, PivotValue& value) {
        if (!value.isNumber())
            return;
        const auto found = names.constFind(value.toInteger());
        if (found != names.constEnd())
            value = PivotValue::text(*found);
    });
}

} // namespace

TurnoverTab::TurnoverTab(DateField* periodBegin, DateField* periodEnd, QWidget* parent)
    : CrossTabPage(periodBegin, periodEnd, "TurnoverTab", parent)
{
    fileBox.table.setObjectName(QStringLiteral("VirtualTableData"));
    // All fields are added and wired to their measures here, before the grid is created over
    // engine_.
    createFields();
    cxDBPivotGrid5 = CrossTabWidgets::createGrid(this, "cxDBPivotGrid5", engine_);
    QVBoxLayout* layout = CrossTabWidgets::createPageLayout(this);
    layout->addWidget(cxDBPivotGrid5, 1);
    layout->addWidget(createBottomPanel());
    cellActions = new TurnoverCellActions(this);
    // The cell actions are attached only once the grid exists, because they hook into it.
    cellActions->attach(*cxDBPivotGrid5);
    // This call has to follow createBottomPanel, because it connects the load button, the file
    // toggle and the file button, which stay null until the panel creates them.
    connectControls();
}

QWidget* TurnoverTab::createBottomPanel()
{
    auto* panel = named(new QWidget(this), "PanelTab13Bottom");
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);
    cxBtnTab13SelectData =
        named(new QPushButton(u("Сформировать данные по оборачиваемости"), panel), "cxBtnTab13SelectData");
    cxCBoxSelectWaresGroup13 =
        named(new QCheckBox(u("Учитывать группы товаров"), panel), "cxCBoxSelectWaresGroup13");
    cxCBoxSelectBuffersWares13 =
        named(new QCheckBox(u("Учитывать данные в буфере"), panel), "cxCBoxSelectBuffersWares13");
    // createToggle sets fileBox.toggle, which cxCBoxTab13FileEnable refers to, so it must run
    // before that reference is placed at row 0, column 1.
    fileBox.createToggle(panel, "Работа с файлами", "cxCBoxTab13FileEnable");
    grid->addWidget(cxBtnTab13SelectData, 0, 0);
    grid->addWidget(cxCBoxSelectWaresGroup13, 1, 0);
    grid->addWidget(cxCBoxSelectBuffersWares13, 2, 0);

    // Column 1 holds the toggle above the read/write radio group, which spans rows 1 and 2. Column
    // 2 holds the file row, then export and print, and it is the only column that stretches.
    fileBox.createChoice(panel, "cxRGroupTab13FileWork", "cxRGroupTab13FileWorkRead", "cxRGroupTab13FileWorkWrite");
    QHBoxLayout* fileRow = fileBox.createFileRow(panel, "cxBtnEditFileReadTab13", "cxBtnEditFileReadTab13Button");
    grid->addWidget(cxCBoxTab13FileEnable, 0, 1);
    grid->addWidget(cxRGroupTab13FileWork, 1, 1, 2, 1);
    // Narrow enough for the smallest window; wider ones give it room.
    cxBtnEditFileReadTab13->setMinimumWidth(120);
    grid->addLayout(fileRow, 0, 2);

    // Fills exportDropDown's button and its three actions, which cxButton47 and MenuItem7 to
    // MenuItem9 refer to.
    exportDropDown.create(panel, this, {"cxButton47", "PopupMenuTab13Export", "MenuItem7", "MenuItem8", "MenuItem9"});
    cxButton48 = named(new QPushButton(u("Печать"), panel), "cxButton48");
    grid->addWidget(cxButton47, 1, 2, Qt::AlignLeft);
    grid->addWidget(cxButton48, 2, 2, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);

    // The file controls wait for "Работа с файлами".
    fileBox.disableFileControls();
    return panel;
}

void TurnoverTab::createFields()
{
    PivotEngine& e = engine_;
    using enum PivotArea;
    // add places a field on the engine at the given area and position, limits where the user may
    // drag it, and returns its address for the member pointers. For example, OUTPLACE is row 0,
    // OborotDays is data 0 and OUTOSTLASTOFMONTHMONEY is data 1; the rest start in the filter area
    // at 0 through 24.
    const auto add = [&e](const char* caption, const char* column, PivotArea area, int index,
                          std::uint8_t allowed) {
        PivotField& f = e.addField(u(caption), QString::fromLatin1(column), area, index);
        f.setAllowedAreas(allowed);
        return &f;
    };
    using CrossTabWidgets::money;
    e.beginUpdate();
    cxDBPivotGrid5OUTWARES = add("ИД товара", "OUTWARES", Filter, 0, AllowAll);
    cxDBPivotGrid5OUTWARES->setVisible(false);
    cxDBPivotGrid5OUTMONTH = add("Месяц", "OUTMONTH", Filter, 1, AllowAxes);
    cxDBPivotGrid5OUTMONTH->setOnGetGroupValueDisplayText([this](PivotField& f, const PivotValue& v, QString& t) {
        cxDBPivotGrid5OUTMONTHGetGroupValueDisplayText(f, v, t);
    });
    cxDBPivotGrid5OUTBYSUMOFMONTHMONEY =
        money(add("Продажи в руб.", "OUTBYSUMOFMONTHMONEY", Filter, 2, AllowValues));
    cxDBPivotGrid5OUTBYSUMOFMONTHQUANTITY =
        add("Продажи в ед. изм.", "OUTBYSUMOFMONTHQUANTITY", Filter, 3, AllowValues);
    cxDBPivotGrid5OUTOSTSUMOFMONTHMONEY =
        money(add("Сумма остатков за месяц в руб.", "OUTOSTSUMOFMONTHMONEY", Filter, 4, AllowAll));
    cxDBPivotGrid5OUTOSTSUMOFMONTHMONEY->setVisible(false);
    cxDBPivotGrid5OUTOSTSUMOFMONTHQUANTITY =
        add("Сумма остатков за месяц в ед. изм.", "OUTOSTSUMOFMONTHQUANTITY", Filter, 5, AllowAll);
    cxDBPivotGrid5OUTOSTSUMOFMONTHQUANTITY->setVisible(false);
    cxDBPivotGrid5OUTOSTFIRSTOFMONTHMONEY =
        money(add("Нач. остаток в руб.", "OUTOSTFIRSTOFMONTHMONEY", Filter, 6, AllowValues));
    cxDBPivotGrid5OUTOSTFIRSTOFMONTHQUANTITY =
        add("Нач. остаток в ед.изм.", "OUTOSTFIRSTOFMONTHQUANTITY", Filter, 7, AllowValues);
    cxDBPivotGrid5OUTOSTFIRSTOFMONTHQUANTITY->setValueType(ValueType::Money);
    cxDBPivotGrid5OUTOSTLASTOFMONTHQUANTITY =
        add("Конеч. остаток в ед. изм.", "OUTOSTLASTOFMONTHQUANTITY", Filter, 8, AllowValues);
    cxDBPivotGrid5OUTFIRSTDAYOFMONTH = add("Начальная дата", "OUTFIRSTDAYOFMONTH", Filter, 9, AllowAll);
    cxDBPivotGrid5OUTFIRSTDAYOFMONTH->setVisible(false);
    cxDBPivotGrid5OUTFIRSTDAYOFMONTH->setValueType(ValueType::DateTime);
    cxDBPivotGrid5OUTYEAR = add("Год", "OUTYEAR", Filter, 10, AllowAxes);
    cxDBPivotGrid5OUTNAMEMONTH = add("Месяц", "OUTNAMEMONTH", Filter, 11, AllowAll);
    cxDBPivotGrid5OUTNAMEMONTH->setVisible(false);
    cxDBPivotGrid5OUTQRT = add("Квартал", "OUTQRT", Filter, 12, AllowAxes);
    cxDBPivotGrid5OUTQRT->setOnGetGroupValueDisplayText([this](PivotField& f, const PivotValue& v, QString& t) {
        cxDBPivotGrid5OUTQRTGetGroupValueDisplayText(f, v, t);
    });
    // Offered in the field chooser; nothing computes it.
    cxDBPivotGrid5AvarageBy = add("Средняя реализация в день руб.", "", Filter, 13, AllowAll);
    cxDBPivotGrid5AvarageBy->setVisible(false);
    cxDBPivotGrid5AvarageBy->setValueType(ValueType::Money);
    cxDBPivotGrid5AvarageBy->setDisplayFormat(QStringLiteral("0.00"));
    // Fields with an empty column read no record values; the ones connected to measures further
    // down get their cell value from a custom summary.
    cxDBPivotGrid5AverageOstMoney = money(add("Средний остаток в руб.", "", Filter, 14, AllowValues));
    cxDBPivotGrid5AverageOstQuantity = add("средний остаток в ед.изм.", "", Filter, 15, AllowValues);
    cxDBPivotGrid5AverageOstQuantity->setValueType(ValueType::Real);
    cxDBPivotGrid5AverageOstQuantity->setDisplayFormat(QStringLiteral("0.0"));
    cxDBPivotGrid5AverageByQuantity = add("Средняя реализация в день в ед.изм.", "", Filter, 16, AllowAll);
    cxDBPivotGrid5AverageByQuantity->setVisible(false);
    cxDBPivotGrid5AverageByQuantity->setValueType(ValueType::Real);
    cxDBPivotGrid5AverageByQuantity->setDisplayFormat(QStringLiteral("0.0"));
    cxDBPivotGrid5OborotTime = add("Оборот в разах", "", Filter, 17, AllowValues);
    cxDBPivotGrid5OborotTime->setDisplayFormat(QStringLiteral("0.0"));
    cxDBPivotGrid5OborotTime->setSortOrder(SortOrder::Ascending);
    cxDBPivotGrid5OUTLASTDAYOFMONTH = add("Кон. дата", "OUTLASTDAYOFMONTH", Filter, 18, AllowAll);
    cxDBPivotGrid5OutCountOst = add("Кол. дней с остат.", "OutCountOst", Filter, 19, AllowAll);
    cxDBPivotGrid5OutCountOst->setVisible(false);
    cxDBPivotGrid5OutCountOst->setValueType(ValueType::Integer);
    // With Max, a cell shows the largest day count among its records instead of their sum.
    cxDBPivotGrid5OutCountOst->setSummaryType(SummaryType::Max);
    cxDBPivotGrid5NAMEOFWARES = add("Товар", "OUTNAMEWARES", Filter, 20, AllowAll);
    cxDBPivotGrid5OUTFIRM = add("Фирма", "OUTFIRM", Filter, 21, AllowAxes);
    groupByName(*cxDBPivotGrid5OUTFIRM, firmNames_);
    cxDBPivotGrid5OUTGROUP = add("Группа", "OUTGROUP", Filter, 22, AllowAxes);
    groupByName(*cxDBPivotGrid5OUTGROUP, groupNames_);
    // Both group levels read groupNames_, so one lookup list names them both.
    cxDBPivotGrid5OUTFIRSTGROUP = add("Группа 1-го уровня", "OUTFIRSTGROUP", Filter, 23, AllowAxes);
    groupByName(*cxDBPivotGrid5OUTFIRSTGROUP, groupNames_);
    cxDBPivotGrid5OborotDayItem = add("Оборот дни (шт)", "", Filter, 24, AllowValues);
    cxDBPivotGrid5OborotDayItem->setValueType(ValueType::Integer);
    cxDBPivotGrid5OUTPLACE = add("Торговая точка", "OUTPLACE", Row, 0, AllowAxes);
    groupByName(*cxDBPivotGrid5OUTPLACE, placeNames_);
    cxDBPivotGrid5OborotDays = add("Оборот в днях", "", Data, 0, AllowValues);
    cxDBPivotGrid5OborotDays->setValueType(ValueType::Integer);
    cxDBPivotGrid5OUTOSTLASTOFMONTHMONEY =
        money(add("Конеч. остаток в руб.", "OUTOSTLASTOFMONTHMONEY", Data, 1, AllowValues));

    // The measures read these source fields when they compute each cell, so this block runs after
    // every add call has set its pointer.
    TurnoverMonthFields fields;
    fields.firstDay = cxDBPivotGrid5OUTFIRSTDAYOFMONTH;
    fields.lastDay = cxDBPivotGrid5OUTLASTDAYOFMONTH;
    fields.salesMoney = cxDBPivotGrid5OUTBYSUMOFMONTHMONEY;
    fields.stockSumMoney = cxDBPivotGrid5OUTOSTSUMOFMONTHMONEY;
    fields.firstStockMoney = cxDBPivotGrid5OUTOSTFIRSTOFMONTHMONEY;
    fields.lastStockMoney = cxDBPivotGrid5OUTOSTLASTOFMONTHMONEY;
    fields.salesQuantity = cxDBPivotGrid5OUTBYSUMOFMONTHQUANTITY;
    fields.stockSumQuantity = cxDBPivotGrid5OUTOSTSUMOFMONTHQUANTITY;
    fields.firstStockQuantity = cxDBPivotGrid5OUTOSTFIRSTOFMONTHQUANTITY;
    fields.lastStockQuantity = cxDBPivotGrid5OUTOSTLASTOFMONTHQUANTITY;
    measures_ = std::make_unique<TurnoverMonthMeasures>(fields);
    using M = TurnoverMonthMeasures;
    // Each connect hooks one computed field's custom summary to the given measure method.
    measures_->connect(*cxDBPivotGrid5AverageOstMoney, &M::cxDBPivotGrid5AverageOstMoneyCalculateCustomSummary);
    measures_->connect(*cxDBPivotGrid5AverageOstQuantity,
                       &M::cxDBPivotGrid5AverageOstQuantityCalculateCustomSummary);
    measures_->connect(*cxDBPivotGrid5OborotDays, &M::cxDBPivotGrid5OborotDaysCalculateCustomSummary2);
    measures_->connect(*cxDBPivotGrid5OborotDayItem, &M::cxDBPivotGrid5OborotDayItemCalculateCustomSummary);
    measures_->connect(*cxDBPivotGrid5OborotTime, &M::cxDBPivotGrid5OborotTimeCalculateCustomSummary);

    CrossTabWidgets::showTotalsForSingleValues(e);
    e.endUpdate();
}

void TurnoverTab::connectControls()
{
    using platform::ui::guardedSlot;
    // on wraps each handler in guardedSlot before connecting it, so a click runs through the
    // platform guard rather than straight into the handler.
    const auto on = [this](auto* sender, auto signal, void (TurnoverTab::*handler)()) {
        connect(sender, signal, this, guardedSlot([this, handler] { (this->*handler)(); }));
    };
    on(cxBtnTab13SelectData, &QPushButton::clicked, &TurnoverTab::cxBtnTab13SelectDataClick);
    on(cxCBoxTab13FileEnable, &QCheckBox::clicked, &TurnoverTab::cxCBoxTab13FileEnableClick);
    on(cxBtnEditFileReadTab13Button, &QToolButton::clicked,
       &TurnoverTab::cxBtnEditFileReadTab13PropertiesButtonClick);
    // The file box reads and writes through the same monthly query as the load button. salesModule
    // throws when the sales module is absent, and otherwise binds the query to the cross-tab
    // first.
    fileBox.query = [this]() -> platform::dataset::Query& { return salesModule().UniQryRoundDaysOfWares; };
    fileBox.requiredFields = [this] { return platform::pivot::requiredFields(engine_); };
    // File reads refresh the names first, just as the load button does, and end in the same column
    // fit.
    fileBox.beforeRead = [this] { readNames(); };
    fileBox.recordsLoaded = [this] { recordsLoaded(); };
    // The file box turns the load button off and on through this callback.
    fileBox.setLoadEnabled = [this](bool enabled) { cxBtnTab13SelectData->setEnabled(enabled); };
    fileBox.refuseInactive = true;
}

void TurnoverTab::bindDataModules()
{
    // Without a sales module nothing is bound, and the cross-tab keeps its previous source.
    if (uniFDataModul != nullptr)
        source_.bind(uniFDataModul->UniQryRoundDaysOfWares);
}

TuniFDataModul& TurnoverTab::salesModule()
{
    // A missing module raises an AppError, which the load button's catch turns into its failure
    // message; otherwise the caller always gets a module whose query is already bound.
    if (uniFDataModul == nullptr)
        throw platform::AppError(QStringLiteral("Модуль данных продаж не создан"));
    bindDataModules();
    return *uniFDataModul;
}

void TurnoverTab::readNames()
{
    // Without the lookup module, the three tables keep what they held before.
    if (FBDataModul == nullptr)
        return;
    placeNames_ = namesOf(FBDataModul->pFIBDSLokupSH);
    firmNames_ = namesOf(FBDataModul->pFIBDSLookupFirm);
    groupNames_ = namesOf(FBDataModul->pFIBDSLookupWaresGroup);
    // The fields group by the names read now.
    engine_.dropIndexes();
}

void TurnoverTab::cxBtnTab13SelectDataClick()
{
    // This pointer stays null if salesModule throws, so failed then receives no query.
    platform::dataset::Query* query = nullptr;
    try {
        // The wait cursor lives inside the try block, so it is gone before the failure message
        // shows.
        const platform::ui::WaitCursor wait(platform::ui::CursorKind::SqlWait);
        // The query keeps its records until the new ones are all there: a cancelled
        // load leaves the page as it was.
        query = &salesModule().UniQryRoundDaysOfWares;
        // setStatement gets the base select together with the buffer option and the goods column
        // sk.outwares.
        PageLoads::setStatement(
            *query, {QStringLiteral("select sk.* from CHOICE_DATA_FS4M(:indate1, :indate2, :INCHOICEWARESGROUP) sk ")},
            cxCBoxSelectBuffersWares13->isChecked(), QStringLiteral("sk.outwares"));
        // The group parameter is ChoiceWaresGroupId only while "Учитывать группы товаров" is
        // checked, and 0 otherwise.
        PageLoads::setPeriod(*query, periodBegin_->value(), periodEnd_->value(),
                             cxCBoxSelectWaresGroup13->isChecked() ? ChoiceWaresGroupId : 0);
        // The names are refreshed before the load, so the new records group by the current names.
        readNames();
        // The columns are fitted only when load reports success; a false return leaves the grid as
        // it was.
        if (PageLoads::load(this, *query, PeriodLoads::loadMonthly))
            recordsLoaded();
    } catch (...) {
        // A load that failed shows nothing of it; the message, then the cause.
        PageLoads::failed(QStringLiteral("Ошибка расчета"), query);
    }
}

void TurnoverTab::recordsLoaded()
{
    // Fits the grid's columns to the records now loaded; both the load button and the file box end
    // here.
    cxDBPivotGrid5->ApplyBestFit();
}

void TurnoverTab::cxCBoxTab13FileEnableClick()
{
    // The file box decides which controls the toggle enables.
    fileBox.toggleClicked();
}

void TurnoverTab::cxBtnEditFileReadTab13PropertiesButtonClick()
{
    // The file box reads or writes according to the radio group's choice.
    fileBox.fileButtonClicked();
}

void TurnoverTab::cxDBPivotGrid5OUTMONTHGetGroupValueDisplayText(PivotField& /*field*/, const PivotValue& value,
                                                                 QString& text)
{
    // GroupValueTexts turns the month value into the text shown for it.
    GroupValueTexts::showMonth(value, text);
}

void TurnoverTab::cxDBPivotGrid5OUTQRTGetGroupValueDisplayText(PivotField& /*field*/, const PivotValue& value,
                                                               QString& text)
{
    // GroupValueTexts turns the quarter value into the text shown for it.
    GroupValueTexts::showQuarter(value, text);
}

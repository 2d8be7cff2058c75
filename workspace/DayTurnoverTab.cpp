/*
 * Shows the day records of the period in a pivot grid with turnover measures. The constructor
 * fills engine_ with the fields, builds the grid on it, lays out the bottom panel, links the grid
 * to the printer and wires the buttons through guardedSlot. The ten custom-summary fields get
 * their values from measures_, which reads the date, the final stock and the sales of each cell.
 * The quarter, month and weekday fields group and label their values through GroupValueTexts.
 * ActFormOborotExecute binds the main module's day query, sets its period and goods group and
 * loads it.
 */
#include "workspace/DayTurnoverTab.h"

#include "data/KorvelData.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "platform/print/gridprint.h"
#include "platform/ui/apperror.h"
#include "platform/ui/datefield.h"
#include "platform/ui/guard.h"
#include "platform/ui/waitcursor.h"
#include "kit/GroupValueTexts.h"
#include "workspace/KorvelAnalize.h"
#include "kit/CrossTabWidgets.h"
#include "kit/PageLoads.h"
#include "kit/PageWidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace platform::pivot;
using PageWidgets::named;
using PageWidgets::u;

// The fields go into engine_ before the grid is created on it.
DayTurnoverTab::DayTurnoverTab(DateField* periodBegin, DateField* periodEnd, QWidget* parent)
    : CrossTabPage(periodBegin, periodEnd, "DayTurnoverTab", parent)
{
    createFields();
    cxDBPivotGrid2 = CrossTabWidgets::createGrid(this, "cxDBPivotGrid2", engine_);
    QVBoxLayout* layout = CrossTabWidgets::createPageLayout(this);
    layout->addWidget(cxDBPivotGrid2, 1);
    layout->addWidget(createBottomPanel());
    platform::print::addViewLink(dxComponentPrinterDayTurnover, cxDBPivotGrid2);
    // Link number 1 is also what cxButton21Click previews, so the two numbers must stay the same.
    dxComponentPrinterDayTurnover.setCurrentLink(1);

    using platform::ui::guardedSlot;
    connect(ActFormOborot, &QAction::triggered, this, guardedSlot([this] { ActFormOborotExecute(); }));
    // The button triggers the action rather than the slot, so button and action both reach
    // ActFormOborotExecute through the one guarded connection.
    connect(cxButton5, &QPushButton::clicked, ActFormOborot, &QAction::trigger);
    connect(cxButton21, &QPushButton::clicked, this, guardedSlot([this] { cxButton21Click(); }));
}

QWidget* DayTurnoverTab::createBottomPanel()
{
    auto* panel = named(new QWidget(this), "PanelTab3Bottom");
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);
    ActFormOborot = named(new QAction(u("Сформировать данные по оборачиваемости"), this), "ActFormOborot");
    // The button copies the action's text once; afterwards only the enabled state follows the
    // action, through the connection below.
    cxButton5 = named(new QPushButton(ActFormOborot->text(), panel), "cxButton5");
    connect(ActFormOborot, &QAction::enabledChanged, cxButton5, &QPushButton::setEnabled);
    cxCheckBox6 = named(new QCheckBox(u("Учитывать группы товаров"), panel), "cxCheckBox6");
    cxCheckBoxAXTab1 = named(new QCheckBox(u("с учетом данных буфере"), panel), "cxCheckBoxAXTab1");
    // create fills the button and the three actions that cxButton8, cxButton8Excel, cxButton8Text
    // and cxButton8XML refer to, so it has to run before cxButton8 is placed in the grid.
    exportDropDown.create(panel, this, {"cxButton8", "PopupMenuTab3Export", "cxButton8Excel", "cxButton8Text",
                                        "cxButton8XML"});
    cxButton21 = named(new QPushButton(u("Печать"), panel), "cxButton21");
    // Would save the outlets' list into a file; never shown.
    auto* cxButton41 = named(new QPushButton(u("Запомнить Lokup"), panel), "cxButton41");
    // Hidden, yet still placed in the layout at row 2, column 1.
    cxButton41->setVisible(false);
    grid->addWidget(cxButton5, 0, 0);
    grid->addWidget(cxCheckBox6, 1, 0);
    grid->addWidget(cxCheckBoxAXTab1, 2, 0);
    grid->addWidget(cxButton8, 0, 1);
    grid->addWidget(cxButton21, 1, 1);
    grid->addWidget(cxButton41, 2, 1);
    // The empty third column takes the spare width, keeping the controls at the left.
    grid->setColumnStretch(2, 1);
    return panel;
}

void DayTurnoverTab::createFields()
{
    // e is engine_, which holds every field added here; the pointers kept in the members point
    // into it.
    PivotEngine& e = engine_;
    using enum PivotArea;
    // Adds a field with its caption, source column, area and position, sets whether it shows, and
    // returns a pointer to the field engine_ holds.
    const auto add = [&e](const char* caption, const char* column, PivotArea area, int index, bool visible) {
        PivotField& f = e.addField(u(caption), QString::fromLatin1(column), area, index);
        f.setVisible(visible);
        return &f;
    };
    using CrossTabWidgets::money;
    // A Custom summary leaves the cell value to the handler that measures_ connects below.
    const auto custom = [](PivotField* f) {
        f->setSummaryType(SummaryType::Custom);
        return f;
    };
    // All fields and options are set inside this one beginUpdate/endUpdate pair.
    e.beginUpdate();
    cxDBPivotGrid2OUTFIRM = add("Торговая фирма", "LookupFirm", Filter, 0, true);
    cxDBPivotGrid2OUTOSTQUANTITY = add("Остаток в кол.", "OUTOSTQUANTITY", Filter, 1, false);
    cxDBPivotGrid2OUTSELLMONEY = money(add("Приход в руб.", "OUTSELLMONEY", Filter, 2, true));
    cxDBPivotGrid2OUTSELLQUANTITY = add("Приход в кол.", "OUTSELLQUANTITY", Filter, 3, false);
    cxDBPivotGrid2OUTBYMONEY = money(add("Реализация в руб.", "OUTBYMONEY", Filter, 4, true));
    cxDBPivotGrid2OUTPLACE = add("Торговая точка", "Lookupsh", Filter, 5, true);
    cxDBPivotGrid2OUTBYQUANTITY = add("Реализация в кол.", "OUTBYQUANTITY", Filter, 6, false);
    cxDBPivotGrid2OUTGROUP = add("Товарная группа", "LookupGroup", Filter, 7, true);
    cxDBPivotGrid2OUTEDIZ = add("Ед.изм.", "OUTEDIZ", Filter, 8, true);
    cxDBPivotGrid2Year = add("Год", "OUTYEAR", Filter, 9, true);
    cxDBPivotGrid2Year->setSortOrder(SortOrder::Ascending);
    // Minimum and maximum stock read the same column; only their handlers below tell them apart,
    // as with the average sales and supplies.
    cxDBPivotGrid2OstMin = money(custom(add("Мин. остаток в руб.", "OUTOSTMONEY", Filter, 10, true)));
    cxDBPivotGrid2OstMax = money(custom(add("Макс. остаток в руб.", "OUTOSTMONEY", Filter, 11, true)));
    cxDBPivotGrid2MaxByer = money(add("Макс. реализация в руб.", "OUTBYMONEY", Filter, 12, false));
    cxDBPivotGrid2MaxByer->setSummaryType(SummaryType::Max);
    cxDBPivotGrid2AverageByer = money(custom(add("Ср. реализация в руб.", "OUTBYMONEY", Filter, 13, true)));
    // OUTNAMEMONTH holds names, so it is typed as text; the group handler turns them into numbers
    // so that the ascending sort follows the calendar.
    cxDBPivotGrid2Month = add("Месяц", "OUTNAMEMONTH", Filter, 14, true);
    cxDBPivotGrid2Month->setValueType(ValueType::Text);
    cxDBPivotGrid2Month->setSortOrder(SortOrder::Ascending);
    cxDBPivotGrid2Month->setOnGetGroupValue(
        [this](PivotField& f, PivotValue& v) { cxDBPivotGrid2MonthGetGroupValue(f, v); });
    cxDBPivotGrid2Month->setOnGetGroupValueDisplayText([this](PivotField& f, const PivotValue& v, QString& t) {
        cxDBPivotGrid2MonthGetGroupValueDisplayText(f, v, t);
    });
    // Maximum sales and supplies use the built-in Max summary rather than a custom handler.
    cxDBPivotGrid2MaxSeller = money(add("Макс.  поставка в руб.", "OUTSELLMONEY", Filter, 15, false));
    cxDBPivotGrid2MaxSeller->setSummaryType(SummaryType::Max);
    cxDBPivotGrid2AverageSeller = money(custom(add("Ср. поставка в руб.", "OUTSELLMONEY", Filter, 16, true)));
    cxDBPivotGrid2OUTDATE = add("Дата", "OUTDATE", Filter, 17, true);
    cxDBPivotGrid2OUTWARES = add("Товар", "lookupWares", Filter, 18, true);
    // No source column: the value of this field comes only from its custom handler, as for the two
    // turnover fields in the data area.
    cxDBPivotGrid2LevelOst = custom(add("Торговый запас", "", Filter, 19, true));
    cxDBPivotGrid2BeginOst = custom(add("Начальный остаток в руб.", "OUTOSTMONEY", Filter, 20, false));
    cxDBPivotGrid2BeginOst->setValueType(ValueType::Money);
    cxDBPivotGrid2LastOst = money(custom(add("Конечный остаток в руб.", "OUTOSTMONEY", Filter, 21, true)));
    // Quarter and month values are regrouped by handlers; the year only sorts ascending, so the
    // years show in order.
    cxDBPivotGrid2QTR = add("Квартал", "OUTDATEQRT", Filter, 22, true);
    cxDBPivotGrid2QTR->setOnGetGroupValue(
        [this](PivotField& f, PivotValue& v) { cxDBPivotGrid2QRTGetGroupValue(f, v); });
    cxDBPivotGrid2QTR->setOnGetGroupValueDisplayText([this](PivotField& f, const PivotValue& v, QString& t) {
        cxDBPivotGrid2QRTGetGroupValueDisplayText(f, v, t);
    });
    cxDBPivotGrid2DayOfWeek = add("День недели", "OUTDAYOFWEEK", Filter, 23, true);
    cxDBPivotGrid2DayOfWeek->setOnGetGroupValueDisplayText([this](PivotField& f, const PivotValue& v, QString& t) {
        cxDBPivotGrid2DayOfWeekGetGroupValueDisplayText(f, v, t);
    });
    // The one row field: rows group by first-level goods group, and the three data fields below
    // give the cell values.
    cxDBPivotGrid2OUTFIRSTGROUP = add("Группа 1-го уровня", "LookupGroup1", Row, 0, true);
    cxDBPivotGrid2AverageOst = money(custom(add("Ср. остаток в руб.", "OUTOSTMONEY", Data, 0, true)));
    cxDBPivotGrid2OborotDays = custom(add("Оборачиваемость в днях", "", Data, 1, true));
    cxDBPivotGrid2OborotDays->setValueType(ValueType::Integer);
    cxDBPivotGrid2OborotTime = custom(add("Оборачиваемость в раз.", "", Data, 2, true));
    cxDBPivotGrid2OborotTime->setValueType(ValueType::Real);
    cxDBPivotGrid2OborotTime->setDisplayFormat(QStringLiteral("0.0"));

    // The stock is read through "Конечный остаток в руб.", the sales through
    // "Реализация в руб.", the day through "Дата".
    measures_ = std::make_unique<TurnoverDayMeasures>(*cxDBPivotGrid2OUTDATE, *cxDBPivotGrid2LastOst,
                                                      *cxDBPivotGrid2OUTBYMONEY);
    using D = TurnoverDayMeasures;
    // Each of the ten fields marked custom above appears here once, paired with its
    // TurnoverDayMeasures handler; measures_ has to exist before the connections are made.
    const std::pair<PivotField*, D::Handler> handlers[] = {
        {cxDBPivotGrid2OstMin, &D::cxDBPivotGrid2OstMinCalculateCustomSummary},
        {cxDBPivotGrid2OstMax, &D::cxDBPivotGrid2OstMaxCalculateCustomSummary},
        {cxDBPivotGrid2AverageByer, &D::cxDBPivotGrid2AverageByerCalculateCustomSummary},
        {cxDBPivotGrid2AverageSeller, &D::cxDBPivotGrid2AverageSellerCalculateCustomSummary},
        {cxDBPivotGrid2LevelOst, &D::cxDBPivotGrid2LevelOstCalculateCustomSummary},
        {cxDBPivotGrid2BeginOst, &D::cxDBPivotGrid2BeginOstCalculateCustomSummary},
        {cxDBPivotGrid2LastOst, &D::cxDBPivotGrid2LastOstCalculateCustomSummary},
        {cxDBPivotGrid2AverageOst, &D::cxDBPivotGrid2AverageOstCalculateCustomSummary},
        {cxDBPivotGrid2OborotDays, &D::cxDBPivotGrid2OborotDaysCalculateCustomSummary},
        {cxDBPivotGrid2OborotTime, &D::cxDBPivotGrid2OborotTimeCalculateCustomSummary},
    };
    for (const auto& [field, handler] : handlers)
        measures_->connect(*field, handler);

    // The options are copied, changed and written back: column grand totals are turned off.
    PivotOptions options = e.options();
    options.columnGrandTotals = false;
    e.setOptions(options);
    e.endUpdate();
}

void DayTurnoverTab::bindDataModules()
{
    // With no main module the binding stays as it was.
    if (KorvelDataModule != nullptr)
        source_.bind(KorvelDataModule->IBQSelectWaresMoneyCross);
}

void DayTurnoverTab::ActFormOborotExecute()
{
    // Throws before any binding or wait cursor when the main module is missing.
    if (KorvelDataModule == nullptr)
        throw platform::AppError(QStringLiteral("Основной модуль данных не создан"));
    bindDataModules();
    const platform::ui::WaitCursor wait(platform::ui::CursorKind::SqlWait);
    // The records stay until the new ones are all there: a cancelled load leaves the
    // page as it was.
    platform::dataset::Query& query = KorvelDataModule->IBQSelectWaresMoneyCross;
    // The group id is ChoiceWaresGroupId when the group box is checked, otherwise 0.
    PageLoads::setPeriod(query, periodBegin_->value(), periodEnd_->value(),
                         cxCheckBox6->isChecked() ? ChoiceWaresGroupId : 0);
    // Best fit runs only when the load completes, so a cancelled load also keeps the old column
    // widths.
    if (PageLoads::load(this, query, PeriodLoads::loadDaily))
        cxDBPivotGrid2->ApplyBestFit();
}

void DayTurnoverTab::cxButton21Click()
{
    // Previews link 1, the cross-tab link set in the constructor, with the window as parent.
    dxComponentPrinterDayTurnover.preview(1, window());
}

void DayTurnoverTab::cxDBPivotGrid2QRTGetGroupValue(PivotField& /*field*/, PivotValue& value)
{
    GroupValueTexts::groupByQuarter(value);
}

void DayTurnoverTab::cxDBPivotGrid2QRTGetGroupValueDisplayText(PivotField& /*field*/, const PivotValue& value,
                                                               QString& text)
{
    GroupValueTexts::showQuarter(value, text);
}

void DayTurnoverTab::cxDBPivotGrid2DayOfWeekGetGroupValueDisplayText(PivotField& /*field*/,
                                                                     const PivotValue& value, QString& text)
{
    // OUTDAYOFWEEK groups by its own value; only its label is replaced.
    GroupValueTexts::showWeekday(value, text);
}

void DayTurnoverTab::cxDBPivotGrid2MonthGetGroupValue(PivotField& /*field*/, PivotValue& value)
{
    GroupValueTexts::groupByMonthNumber(value);
}

void DayTurnoverTab::cxDBPivotGrid2MonthGetGroupValueDisplayText(PivotField& /*field*/, const PivotValue& value,
                                                                 QString& text)
{
    GroupValueTexts::showMonth(value, text);
}

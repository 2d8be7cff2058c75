/*
 * A dialog for the price-zone calculation, which works on the selection data module
 * UniDMSelecData. That module must exist before construction. The preliminary calculation calls
 * AN_CALC_ZONE_02 with 1 as its first argument and writes the procedure's bounds and goods count
 * back into the edits. The full calculation runs a script that refills ANLISTWARESZONE_TEMP, then
 * reads the zones again. Two more buttons read the sales and the stock for the two dates. Each of
 * the three result datasets feeds a pivot grid through a DatasetPivotSource, and a chart draws the
 * cells selected in that grid.
 */
#include "tools/UniCalcWarezZone.h"

#include "data/ScriptRun.h"
#include "data/UniDMpFBSelectData.h"
#include "platform/dataset/query.h"
#include "platform/format/datetext.h"
#include "platform/format/money.h"
#include "platform/pivot/datasetpivotsource.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "platform/ui/waitcursor.h"
#include "ui_UniCalcWarezZone.h"

#include <QDoubleSpinBox>
#include <QLocale>
#include <cmath>

namespace {

using platform::pivot::PivotArea;
using platform::pivot::PivotOptions;

// The least relative increase between two bands that the calculation takes.
constexpr double kLeastIncrease = 20;
// The procedure's name is case-sensitive, so the statements quote it.
const QString kZoneProcedure = QStringLiteral("\"AN_CALC_ZONE_wares\"");
// The display format given to the data fields marked as formatted.
const QString kSummedFormat = QStringLiteral("###,###,###,##0");

// A number of an edit inside statement text: digits, "." before a fractional part.
QString numberLiteral(double value)
{
    if (!std::isfinite(value))
        throw platform::AppError(QStringLiteral("Значение границы не является числом"));
    // Fixed notation with the fewest digits that still give back the same value. For example,
    // 100.0 gives "100" and 12.5 gives "12.5", with no exponent. A negative zero gives "-0", which
    // the next line turns into "0".
    const QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// A date field the statements cannot do without.
QDate requiredDate(const DateField& field, const QString& caption)
{
    const QDate date = field.value();
    // Both date getters throw this before any query or script is touched, so a missing date leaves
    // the database as it was.
    if (!date.isValid())
        throw platform::AppError(
            QStringLiteral("Не задана дата «%1»: расчет по ценовым зонам не выполнен.").arg(caption));
    return date;
}

// Closes a query of the selection module, gives it a new text and opens it.
void reload(platform::dataset::Query& query, const QString& sql)
{
    // If open throws, the query stays closed, already holding the new text.
    platform::ui::WaitCursor wait(platform::ui::CursorKind::SqlWait);
    query.close();
    query.sql().clear();
    query.sql().add(sql);
    query.open();
}

TUniDMSelecData& selectionModule()
{
    // Every handler and the constructor reach the module through this, so a missing module becomes
    // an AppError rather than a null dereference.
    if (UniDMSelecData == nullptr)
        throw platform::AppError(QStringLiteral("Модуль данных выборок не создан"));
    return *UniDMSelecData;
}

} // namespace

TUniFrmCalcWarezZone::TUniFrmCalcWarezZone(QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TUniFrmCalcWarezZone>())
{
    ui->setupUi(this);
    // These members point at the widgets the generated form created. The widgets belong to the
    // dialog's widget tree, not to these members.
    cxCalcEditMin = ui->cxCalcEditMin;
    cxCalcEditMax = ui->cxCalcEditMax;
    cxCalcEditIncrease = ui->cxCalcEditIncrease;
    cxCalcEditCountWares = ui->cxCalcEditCountWares;
    cxDateEditPrice = ui->cxDateEditPrice;
    cxDateEditLastDate = ui->cxDateEditLastDate;
    cxBtnPrioCalc = ui->cxBtnPrioCalc;
    cxBtnAllCalc = ui->cxBtnAllCalc;
    cxButton1 = ui->cxButton1;
    cxButton2 = ui->cxButton2;
    cxBtnClose = ui->cxBtnClose;
    cxLblComment = ui->cxLblComment;
    cxDBPivotGrid1 = ui->cxDBPivotGrid1;
    cxDBPivotGrid2 = ui->cxDBPivotGrid2;
    cxDBPivotGrid3 = ui->cxDBPivotGrid3;
    cxChartView1 = ui->cxChartView1;
    cxChartView2 = ui->cxChartView2;
    cxChartView3 = ui->cxChartView3;

    // Enter in an edit presses no button.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    cxCalcEditMin->setValue(0);
    cxCalcEditMax->setValue(0);
    // The default of 30 is above the least increase of 20, so the full calculation works without
    // editing the field first.
    cxCalcEditIncrease->setValue(30);
    cxCalcEditCountWares->setValue(0);
    // The day before the earliest date stands for the empty field.
    for (DateField* field : {cxDateEditPrice, cxDateEditLastDate})
        field->setMinimumDate(QDate(2012, 12, 31));
    cxDateEditPrice->setValue(QDate(2017, 1, 1));
    cxDateEditLastDate->setValue(QDate(2017, 11, 1));

    TUniDMSelecData& module = selectionModule();
    // The zone id is the row field of each cross tab, and the listed values become its data fields
    // in the order given. The third cross tab lists six values.
    setUpCrossTab(crossTabs_[0], cxDBPivotGrid1, cxChartView1, *module.UniDSChoiceWaresZone.dataset(),
                  QStringLiteral("Итого (мин, макс, сумма)"),
                  {{"Мин.граница ценовой зоны", "OUTMIN", true, true},
                   {"Мак. граница ценовой зоны", "OUTMAX", true, true},
                   {"Кол. тов. позиций в цен. зоне", "OUTCOUNTWARES", true, true}});
    setUpCrossTab(crossTabs_[1], cxDBPivotGrid2, cxChartView2, *module.UniDSCalcSellWaresZone.dataset(),
                  QStringLiteral("Итого (кол. поз., сумма)"),
                  {{"Кол. позиций", "OUTCOUNTWARES", true, true},
                   {"Продажи", "OUTMAX", true, true},
                   {"Кол.шт", "OUTMIN", false, true}});
    setUpCrossTab(crossTabs_[2], cxDBPivotGrid3, cxChartView3, *module.UniDSOstForWaresZONE.dataset(),
                  QStringLiteral("Итого (мин, макс, сумма)"),
                  {{"Кол. поз. на нач. пер.", "OUTCOUNTWARES", true, true},
                   {"Остаток на нач. периода", "OUTMIN", true, true},
                   {"Сумма на нач. пер.", "OUTMIN2", true, true},
                   {"Кол. поз. на кон. пер.", "OUTCOUNTWARES2", true, false},
                   {"Остаток на конец периода", "OUTMAX", true, false},
                   {"Сумма на кон. пер.", "OUTMAX2", true, false}});

    using platform::ui::guardedSlot;
    const auto on = [this](QPushButton* button, void (TUniFrmCalcWarezZone::*handler)()) {
        connect(button, &QPushButton::clicked, this, guardedSlot([this, handler] { (this->*handler)(); }));
    };
    on(cxBtnPrioCalc, &TUniFrmCalcWarezZone::cxBtnPrioCalcClick);
    on(cxBtnAllCalc, &TUniFrmCalcWarezZone::cxBtnAllCalcClick);
    on(cxButton1, &TUniFrmCalcWarezZone::cxButton1Click);
    on(cxButton2, &TUniFrmCalcWarezZone::cxButton2Click);
    on(cxBtnClose, &TUniFrmCalcWarezZone::cxBtnCloseClick);
}

// Each chart is detached from its grid and each source is deleted in the destructor body. The
// engines and datasets they use are still alive at that point.
TUniFrmCalcWarezZone::~TUniFrmCalcWarezZone()
{
    for (CrossTab& crossTab : crossTabs_) {
        crossTab.chart.setGrid(nullptr);
        delete crossTab.source.data();
    }
}

void TUniFrmCalcWarezZone::setUpCrossTab(CrossTab& crossTab, platform::pivot::PivotGrid* grid,
                                         platform::pivot::PivotChartView* view,
                                         platform::dataset::Dataset& records, const QString& grandTotalText,
                                         std::initializer_list<Value> values)
{
    platform::pivot::PivotEngine& engine = crossTab.engine;
    engine.beginUpdate();
    // OUTIDZONE is the only row field, so each pivot row is one price zone.
    engine.addField(QStringLiteral("Ценовая зона"), QStringLiteral("OUTIDZONE"), PivotArea::Row, 0);
    int index = 0;
    // The data field indexes follow the list's order, starting at 0.
    for (const Value& value : values) {
        platform::pivot::PivotField& field = engine.addField(
            QString::fromUtf8(value.caption), QString::fromLatin1(value.column), PivotArea::Data, index++);
        field.setVisible(value.visible);
        if (value.formatted)
            field.setDisplayFormat(kSummedFormat);
    }
    // Column totals and row totals are turned off. Only the grand total row is kept, and its
    // caption is set by the caller.
    PivotOptions options = engine.options();
    options.columnTotals = false;
    options.rowTotals = false;
    options.rowGrandTotalText = grandTotalText;
    engine.setOptions(options);
    engine.endUpdate();
    grid->setEngine(&engine);
    platform::pivot::PivotViewOptions viewOptions = grid->viewOptions();
    // Hides the column, data and filter header areas, so the user cannot move fields between
    // areas.
    viewOptions.columnArea = false;
    viewOptions.dataArea = false;
    viewOptions.filterArea = false;
    grid->setViewOptions(viewOptions);
    platform::pivot::PivotSelectionOptions selection = grid->selectionOptions();
    selection.multiSelect = true;
    grid->setSelectionOptions(selection);
    // Created with the dialog as parent. It is also deleted by hand in the destructor.
    crossTab.source = new platform::pivot::DatasetPivotSource(records, engine, this);
    crossTab.chart.setGrid(grid);
    crossTab.chart.setTarget(view);
    // The chart plots only the grid's selected cells, which is why multi-select is turned on
    // above.
    crossTab.chart.setDataSource(platform::pivot::PivotChartConnection::DataSource::SelectedCells);
}

QDate TUniFrmCalcWarezZone::priceDate() const
{
    return requiredDate(*cxDateEditPrice, QStringLiteral("на дату"));
}

QDate TUniFrmCalcWarezZone::lastDate() const
{
    return requiredDate(*cxDateEditLastDate, QStringLiteral("Вторая дата диапазона"));
}

void TUniFrmCalcWarezZone::cxBtnPrioCalcClick()
{
    const QDate date = priceDate();
    platform::db::StoredProc& proc = selectionModule().UniStrProcCommon;
    platform::ui::WaitCursor wait(platform::ui::CursorKind::SqlWait);
    proc.setProcedureName(QStringLiteral("AN_CALC_ZONE_02"));
    proc.prepare();
    proc.param(QStringLiteral("INACTION")).setInt32(1);
    proc.param(QStringLiteral("INDATE")).setDate(date);
    // The edits are rounded half to even before being sent as integers. For example, 2.5 becomes 2
    // and 3.5 becomes 4. The full calculation sends the unrounded values instead.
    proc.param(QStringLiteral("INMIN")).setInt64(platform::format::roundHalfEven(cxCalcEditMin->value()));
    proc.param(QStringLiteral("INMAX")).setInt64(platform::format::roundHalfEven(cxCalcEditMax->value()));
    proc.param(QStringLiteral("ININCREASE"))
        .setInt64(platform::format::roundHalfEven(cxCalcEditIncrease->value()));
    proc.execute();
    // The outputs are read before the commit, which ends the statement's results.
    const double lower = proc.output(QStringLiteral("OUTMIN")).toDouble();
    const double upper = proc.output(QStringLiteral("OUTMAX")).toDouble();
    const int count = proc.output(QStringLiteral("OUTCOUNT")).toInt();
    // The commit happens only while the procedure's transaction is active.
    if (proc.transaction().isActive())
        proc.transaction().commit();
    cxCalcEditMin->setValue(lower);
    cxCalcEditMax->setValue(upper);
    cxCalcEditCountWares->setValue(count);
}

// Builds four statements: empty the temp table, commit, refill it from AN_CALC_ZONE_02 with first
// argument 2, commit. For example, bounds 100 and 5000 with an increase of 30 give
// "AN_CALC_ZONE_02(2,100,5000,30,<date literal>)".
QStringList TUniFrmCalcWarezZone::zoneScript(double lower, double upper, double increase, const QDate& date)
{
    return {QStringLiteral("delete from ANLISTWARESZONE_TEMP;"), QStringLiteral("Commit;"),
            QStringLiteral(
                "INSERT INTO ANLISTWARESZONE_TEMP(IDZONE, idwares, AMIN, AMAX) select la.outnumberzone, "
                "la.outwares, la.outmin, la.outmax from AN_CALC_ZONE_02(2,") +
                numberLiteral(lower) + QLatin1Char(',') + numberLiteral(upper) + QLatin1Char(',') +
                numberLiteral(increase) + QLatin1Char(',') + platform::format::sqlDateLiteral(date) +
                QStringLiteral(") la;"),
            QStringLiteral("Commit;")};
}

void TUniFrmCalcWarezZone::cxBtnAllCalcClick()
{
    // The check is strict: 19.5 is refused, while exactly 20 goes ahead.
    if (cxCalcEditIncrease->value() < kLeastIncrease) {
        platform::ui::showMessage(QStringLiteral("расчет невозможен - относительный прирост меньше 20"));
        return;
    }
    // Everything the script needs is checked before its delete empties the zones.
    const QStringList script =
        zoneScript(cxCalcEditMin->value(), cxCalcEditMax->value(), cxCalcEditIncrease->value(), priceDate());
    TUniDMSelecData& module = selectionModule();
    {
        platform::ui::WaitCursor wait(platform::ui::CursorKind::SqlWait);
        // The wait cursor ends with this block. reload sets its own cursor for reading the zones.
        ScriptRun::run(module.pFIBScripterUpdate, script);
    }
    // The zone list is read with first argument 1 and current_date in both date places. It is not
    // read with the dates in the edits.
    reload(module.UniQryChoiceWaresZone, QStringLiteral(" SELECT lz.outidzone, lz.outmin, lz.outmax, "
                                                        "lz.outcountwares from  ") +
                                             kZoneProcedure +
                                             QStringLiteral("(1,current_date,current_date) lz;"));
}

void TUniFrmCalcWarezZone::cxButton1Click()
{
    // Reads the sales with first argument 2 between the two dates. If either date is missing, an
    // error is thrown before the query is closed.
    reload(selectionModule().UniQryCalcSellWaresZone,
           QStringLiteral(" SELECT lz.outidzone, lz.outmax, lz.outmin, lz.outcountwares from ") +
               kZoneProcedure + QStringLiteral("(2,") + platform::format::sqlDateLiteral(priceDate()) +
               QLatin1Char(',') + platform::format::sqlDateLiteral(lastDate()) + QStringLiteral(") lz;"));
}

void TUniFrmCalcWarezZone::cxButton2Click()
{
    // Reads the stock with first argument 4 between the two dates, under the same date checks.
    reload(selectionModule().UniQryOstForWaresZONE,
           QStringLiteral(" SELECT lz.outidzone, lz.outcountwares, lz.outmin,  lz.outmin2 from  ") +
               kZoneProcedure + QStringLiteral("(4,") + platform::format::sqlDateLiteral(priceDate()) +
               QLatin1Char(',') + platform::format::sqlDateLiteral(lastDate()) + QStringLiteral(") lz;"));
}

void TUniFrmCalcWarezZone::cxBtnCloseClick()
{
    close();
}

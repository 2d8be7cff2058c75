/*
 * Builds the page and runs its two data actions. The constructor creates the grid, with one
 * editing view over the replenishment columns, and the bottom panel, then connects the two
 * buttons. "Выбрать данные" first binds the view to the selection data module. It then either runs
 * the db_calc3 script that stores the periods, or gives the replenishment dataset its select and
 * parameters and loads it whole. The select is kBaseCommandText plus whatever joins and conditions
 * the buffer and stop-list boxes add. The transfer button writes the grid's rows using the needed
 * quantity as it stands in the cache.
 */
#include "workspace/ReplenishmentVariant2Tab.h"

#include "data/KorvelFBData.h"
#include "data/KorvelGlobalVar.h"
#include "data/ScriptRun.h"
#include "data/UniDMpFBSelectData.h"
#include "kit/LookupColumns.h"
#include "kit/PageLoads.h"
#include "kit/PageWidgets.h"
#include "platform/format/datetext.h"
#include "platform/format/money.h"
#include "platform/grid/editors.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"
#include "platform/ui/datefield.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "platform/ui/waitcursor.h"
#include "workspace/ClaimTransferFile.h"
#include "workspace/PagePanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace PageWidgets;
using platform::grid::GridColumn;
using platform::grid::TableView;

namespace {

// The page's own message, which failAction shows ahead of the cause when "Выбрать данные" fails.
const QString kCalculationFailed = QStringLiteral("Ошибка расчета");
// The receipt-document number that stands for "no document".
const QString kNoDocument = QStringLiteral("NON");
// db_calc4's action for this page: the replenishment of the shops from the warehouse.
constexpr int kShopReplenishment = 2;
// The selling-days edit starts at this value; a load sends the edit's value to db_calc4 as
// INDAYFORBY.
constexpr double kSellingDays = 7;
// The short period of the recalculation: the last week of the working period.
constexpr int kShortPeriodDays = 7;

// A column of the order grid, which the user corrects or not.
GridColumn* addOrderColumn(TableView& view, const char* field, const char* caption, bool editable)
{
    // Columns are keyed by dataset field name. The column is returned so the caller can hide it,
    // bar sorting on it, or give it a footer summary.
    GridColumn* column = view.createColumn(QString::fromLatin1(field), u(caption));
    column->setEditable(editable);
    return column;
}

// One db_calc3 call of the recalculation: the period and the kind of period it stores.
QString recalculationLine(const QDate& begin, const QDate& end, int kind)
{
    using platform::format::sqlDateLiteral;
    // For kind 2 the line reads "execute procedure db_calc3(<begin>,<end>, 0, 2, 0, 'NON',1,0);",
    // with both dates as SQL date literals.
    return QStringLiteral("execute procedure db_calc3(") + sqlDateLiteral(begin) + QLatin1Char(',') +
           sqlDateLiteral(end) + QStringLiteral(", 0, %1, 0, ").arg(kind) + QStringLiteral("'NON'") +
           QStringLiteral(",1,0);");
}

} // namespace

// SUMPRODUCT is price times needed quantity. ABCANDWARES is a left join, so goods with no ABC type
// still come with a null typeabc. The trailing space lets the joins appended by commandText follow
// directly.
const QString ReplenishmentVariant2Tab::kBaseCommandText = QStringLiteral(
    "select d.outwares, d.outplace, d.wares1c, d.place1c, d.outcodewares, "
    "d.priceofwares*(d.outwaresneeded) as SUMPRODUCT, d.priceofwares, d.outwaresneeded, d.outwaresby, "
    "d.outendostofplace, d.outostofmainshop, d.outbyfordaystandart, d.outbyfordayperiod, d.outdaysostofshop, "
    "d.outwaresgroup, "
    "aw.typeabc from db_calc4(:indate1, :indate2, :indayforby, :inaction, 0,:NUMDOC) d "
    "left join ABCANDWARES aw on d.outwares=aw.idwares ");

ReplenishmentVariant2Tab::ReplenishmentVariant2Tab(DateField* periodBegin, DateField* periodEnd,
                                                   QWidget* parent)
    : QWidget(parent), periodBegin_(periodBegin), periodEnd_(periodEnd)
{
    setObjectName(QStringLiteral("ReplenishmentVariant2Tab"));
    // createGrid must run first: stack takes cxGrid3, which is null until then.
    createGrid();
    PagePanel::stack(this, cxGrid3, createBottomPanel());

    using platform::ui::guardedSlot;
    // Both buttons come from createBottomPanel, so they can only be connected after the stack call
    // has built it.
    connect(cxBtnOrderProductChoice, &QPushButton::clicked, this,
            guardedSlot([this] { cxBtnOrderProductChoiceClick(); }));
    connect(Button1, &QPushButton::clicked, this, guardedSlot([this] { Button1Click(); }));
}

ReplenishmentVariant2Tab::~ReplenishmentVariant2Tab() = default;

QWidget* ReplenishmentVariant2Tab::createBottomPanel()
{
    PagePanel bottom(this, "PanelOrderProductBottom");
    QWidget* panel = bottom.widget();
    QGridLayout* grid = bottom.grid();
    // The three buttons come back in the order of the names given.
    std::tie(cxBtnOrderProductChoice, cxBtnOrderPtoductExport, cxBtnOrderPtoductPrn) =
        bottom.addCommands("cxBtnOrderProductChoice", "cxBtnOrderPtoductExport", "cxBtnOrderPtoductPrn");

    cxCheckBoxOrderProduct01 =
        named(new QCheckBox(u("Перерасчет периода"), panel), "cxCheckBoxOrderProduct01");
    cxCheckBoxOrderProduct02 =
        named(new QCheckBox(u("Учитывать товары в буфере"), panel), "cxCheckBoxOrderProduct02");
    cxCheckBoxSTOPLIST = named(new QCheckBox(u("С учетом STOPLIST"), panel), "cxCheckBoxSTOPLIST");
    grid->addWidget(cxCheckBoxOrderProduct01, 0, 1);
    grid->addWidget(cxCheckBoxOrderProduct02, 1, 1);
    grid->addWidget(cxCheckBoxSTOPLIST, 2, 1);

    cxCEditOrderPtoduct = named(new platform::grid::CalcEdit(panel), "cxCEditOrderPtoduct");
    cxCEditOrderPtoduct->setValue(kSellingDays);
    cxCEditOrderPtoduct->setMaximumWidth(60);
    auto* days = new QHBoxLayout;
    days->addWidget(named(new QLabel(u("Период торговли"), panel), "LabelOrderProductDays"));
    days->addWidget(cxCEditOrderPtoduct);
    days->addStretch(1);
    grid->addLayout(days, 0, 2);

    Button1 = named(new QPushButton(u("Форм. перемещений в учетную систему"), panel), "Button1");
    grid->addWidget(Button1, 1, 2);
    // Only column 3 stretches, so the check boxes and the days and transfer controls keep their
    // natural width.
    grid->setColumnStretch(3, 1);
    return panel;
}

void ReplenishmentVariant2Tab::createGrid()
{
    cxGrid3 = named(new platform::grid::Grid(this), "cxGrid3");
    TableView& v = *(cxGrid3DBOrderProduct = createEditingView("cxGrid3DBOrderProduct"));
    // The column setup, footer and empty-grid text are applied together at endUpdate.
    v.beginUpdate();
    addOrderColumn(v, "OUTWARES", "Товар", false);
    addOrderColumn(v, "OUTPLACE", "Торговая точка", false);
    addOrderColumn(v, "OUTWARESGROUP", "Товарная группа", true);
    addOrderColumn(v, "OUTCODEWARES", "Код товара", true);
    // The 1C codes of the goods and the outlet are loaded into the view but not shown.
    addOrderColumn(v, "WARES1C", "", true)->setVisible(false);
    addOrderColumn(v, "PLACE1C", "", true)->setVisible(false);
    addOrderColumn(v, "OUTWARESBY", "Продажи за неделю", false);
    addOrderColumn(v, "OUTDAYSOSTOFSHOP", "Кол. дней с остатком", false);
    addOrderColumn(v, "OUTENDOSTOFPLACE", "Остаток по магазину", false);
    addOrderColumn(v, "OUTOSTOFMAINSHOP", "Остаток по складу", false);
    addOrderColumn(v, "OUTBYFORDAYSTANDART", "Большой период ср. продажа", false);
    addOrderColumn(v, "OUTBYFORDAYPERIOD", "Малый период ср.  продажа", false);
    // Corrected in place, never the sort key: the order must not jump while the user types.
    addOrderColumn(v, "OUTWARESNEEDED", "Требуемое количество", true)->setSortingAllowed(false);
    GridColumn* sum = addOrderColumn(v, "SUMPRODUCT", "Сумма заказа", false);
    addOrderColumn(v, "typeabc", "ABC", true);
    // The footer sums the order amount over all rows of the view.
    v.addFooterSummary(sum, platform::grid::SummaryKind::Sum, QStringLiteral("###,###,###,##0.00"));
    v.setNoDataText(u("<нет данных>"));
    v.endUpdate();
    cxGrid3->addLevel(u("Расчет подкрепления магазинов новый"), 0, cxGrid3DBOrderProduct);
}

void ReplenishmentVariant2Tab::bindDataModules()
{
    // A repeated call for the same module leaves the data source alone. Once the module is freed,
    // the QPointer goes null, so a newly created module is bound again.
    if (UniDMSelecData != nullptr && boundModule_ != UniDMSelecData) {
        cxGrid3DBOrderProduct->setDataSource(&UniDMSelecData->UniDSOrderProduct);
        boundModule_ = UniDMSelecData;
    }
    using namespace LookupColumns;
    lookups_.bind({
        {cxGrid3DBOrderProduct, "OUTWARES", kWares},
        {cxGrid3DBOrderProduct, "OUTPLACE", kPlace},
        {cxGrid3DBOrderProduct, "OUTWARESGROUP", kWaresGroup},
    });
}

QString ReplenishmentVariant2Tab::commandText(bool goodsInBuffer, bool stopList)
{
    QString text = kBaseCommandText;
    // Every join has to come before any where. So the buffer's join goes in here, and its
    // condition is appended only after the stop list's where.
    if (goodsInBuffer)
        text += QStringLiteral("inner join BUFFERDATA bf on bf.AID=d.outwares ");
    // Only goods that may be ordered: allowed (1) or new goods released for ordering (4).
    if (stopList)
        text += QStringLiteral("inner join listwares_ext lwe on lwe.idwares=d.outwares ") +
                QStringLiteral("where lwe.orderingenable in (1,4) ");
    // Both boxes ticked: base, buffer join, stop-list join, "where lwe.orderingenable in (1,4) and
    // bf.AOBJECT=4 and bf.userid=:USERID". Buffer only: base, buffer join, "where bf.AOBJECT=4
    // ...". The base text itself contains no "where".
    if (goodsInBuffer)
        text += text.contains(QLatin1String("where"))
                    ? QStringLiteral("and bf.AOBJECT=4 and bf.userid=:USERID")
                    : QStringLiteral("where bf.AOBJECT=4 and bf.userid=:USERID");
    return text;
}

// For example, the short period runs from seven days before the end date up to the end date; the
// long and base periods both span the whole working period.
QStringList ReplenishmentVariant2Tab::recalculationScript(const QDate& begin, const QDate& end)
{
    // The long period, the last week of it, and the base period; db_calc4 reads
    // them when it is given no dates.
    return {recalculationLine(begin, end, 1), recalculationLine(end.addDays(-kShortPeriodDays), end, 2),
            recalculationLine(begin, end, 3), QStringLiteral("Commit")};
}

void ReplenishmentVariant2Tab::cxBtnOrderProductChoiceClick()
{
    try {
        const platform::ui::WaitCursor wait(platform::ui::CursorKind::SqlWait);
        // This check comes before bindDataModules because that method silently skips a null
        // module.
        if (UniDMSelecData == nullptr)
            throw platform::AppError(QStringLiteral("Модуль выборки данных не создан"));
        bindDataModules();
        // A recalculation only stores the periods and loads no rows. The grid is filled by
        // pressing the button again with the box cleared.
        if (cxCheckBoxOrderProduct01->isChecked())
            recalculate();
        else
            load();
    } catch (...) {
        // The page's message, then the cause; the wait cursor is gone already.
        platform::ui::failAction(kCalculationFailed);
    }
}

void ReplenishmentVariant2Tab::recalculate()
{
    const QDate begin = periodBegin_->value();
    const QDate end = periodEnd_->value();
    // Both main-window dates are required, since every db_calc3 line is built from them.
    if (!begin.isValid() || !end.isValid())
        throw platform::AppError(QStringLiteral("Не задан период"));
    ScriptRun::run(UniDMSelecData->pFIBSptpOrderProduct, recalculationScript(begin, end));
    platform::ui::showMessage(QStringLiteral("Расчет завершен - можно продолжать"));
}

void ReplenishmentVariant2Tab::load()
{
    platform::grid::CalcEdit& daysEdit = *cxCEditOrderPtoduct;
    // evaluate runs before the value is read, so that whatever the user typed in the edit is taken
    // into account. An empty result stops the load.
    daysEdit.evaluate();
    const std::optional<double> days = daysEdit.value();
    if (!days)
        throw platform::AppError(QStringLiteral("Не задан период торговли"));

    // The grid keeps its rows until the new ones are all there: a cancelled load leaves it as it was.
    platform::dataset::Query& rows = UniDMSelecData->pFIBCDSOrderProduct;
    // The text is set anew on each load, since the boxes may have changed since the last one.
    rows.sql().setText(commandText(cxCheckBoxOrderProduct02->isChecked(), cxCheckBoxSTOPLIST->isChecked()));
    // The dates stay without value: db_calc4 takes the periods the recalculation stored.
    rows.paramByName(QStringLiteral("indate1")).setNull();
    rows.paramByName(QStringLiteral("indate2")).setNull();
    // Halves round to even: 6.5 days is sent as 6 and 7.5 as 8.
    rows.paramByName(QStringLiteral("INDAYFORBY")).setInt32(platform::format::roundHalfEvenToInt(*days));
    rows.paramByName(QStringLiteral("INACTION")).setInt32(kShopReplenishment);
    // findParam is used here because :USERID only appears in the select when the buffer box is
    // ticked. Every other parameter is always present.
    if (platform::db::Param* user = rows.findParam(QStringLiteral("USERID")))
        user->setInt32(KorvelGlobalVar::UserId);
    rows.paramByName(QStringLiteral("NUMDOC")).setText(kNoDocument);
    // The whole result is fetched into the dataset, and its cache is where the user's corrections
    // are then made.
    PageLoads::loadWhole(this, {&rows});
}

void ReplenishmentVariant2Tab::Button1Click()
{
    // OUTWARESNEEDED serves as the quantity, so the file carries the corrections the user typed
    // into the grid.
    ClaimTransferFile::writeOrderFile(*cxGrid3DBOrderProduct, QStringLiteral("OUTWARESNEEDED"));
}

/*
 * Computes, shows and corrects a user's supplier order for goods, and hands selected goods from
 * registered views on to claim forming. The bottom panel holds the calculation and plan dates;
 * "Расчет нового заказа" checks them with dateCheckFailure, checks that warehouse stock exists on
 * the stock date with stockDateRefusal, runs the order procedure in computeOrder and reads the
 * result back in openOrder. The popup's "+30%" item raises the selected quantities in the open
 * order query and commits them at once. The data module is the shared uniFDataModul, bound to the
 * grid once per module instance, and every query and procedure call is made for
 * KorvelGlobalVar::UserId.
 */
#include "workspace/SupplierOrderTab.h"

#include "data/FIBDataModul.h"
#include "data/KorvelGlobalVar.h"
#include "platform/dataset/query.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"
#include "platform/ui/datefield.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "platform/ui/waitcursor.h"
#include "workspace/ClaimHandOff.h"
#include "kit/PageWidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace PageWidgets;
using platform::grid::GridColumn;
using platform::grid::SummaryKind;
using platform::grid::TableView;

namespace {

// Shown through failAction when the procedure, the stock check or the reopening throws after the
// date check passed; kOpenFailed covers the plain reopening of "Открыть заказ".
const QString kCalculationFailed = QStringLiteral("Ошибка расчета - проверте данные для расчета!");
const QString kOpenFailed = QStringLiteral("Ошибка открытия");

// The order's quantity, goods and the field the raising works on.
const QString kQuantity = QStringLiteral("TOTALNEEDPIESIWARES");
// The goods id is both the field that finds a record again after reloading or raising and the
// goods field the page's own view offers to claim forming.
const QString kGoods = QStringLiteral("IDWARES");
// "+30%" raises by this many percent: the quantities double.
constexpr double kRaisePercent = 100;

// A date of the page: the field's date, where an empty field is the earliest
// date it takes, before every real date.
QDate comparable(const DateField* field)
{
    return field->date();
}

// An empty field reaches the procedure or query as SQL null, not as a date; both computeOrder and
// openOrder pass their dates through here.
void setDateParam(platform::db::Param& param, const DateField* field)
{
    if (field->isEmpty())
        param.setNull();
    else
        param.setDate(field->value());
}

} // namespace

SupplierOrderTab::SupplierOrderTab(DateField* periodBegin, DateField* periodEnd, QWidget* parent)
    : QWidget(parent), periodBegin_(periodBegin), periodEnd_(periodEnd)
{
    setObjectName(QStringLiteral("SupplierOrderTab"));
    createGrid();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(cxGrid9, 1);
    layout->addWidget(createBottomPanel());
    // The popups and the claim source both use cxGrid9DBTableView1, so they must come after
    // createGrid.
    createPopups();
    addClaimSource(cxGrid9DBTableView1, kGoods, kQuantity);

    using platform::ui::guardedSlot;
    connect(cxButton6, &QPushButton::clicked, this, guardedSlot([this] { cxButton6Click(); }));
    connect(cxButton7, &QPushButton::clicked, this, guardedSlot([this] { cxButton7Click(); }));
    connect(Button2, &QPushButton::clicked, this, guardedSlot([this] { Button2Click(); }));
    connect(N301, &QAction::triggered, this, guardedSlot([this] { N301Click(); }));
    connect(N68, &QAction::triggered, this, guardedSlot([this] { N68Click(); }));
    connect(N69, &QAction::triggered, this, guardedSlot([this] { N69Click(); }));
    connect(ActFormClaims, &QAction::triggered, this, guardedSlot([this] { ActFormClaimsExecute(); }));
}

SupplierOrderTab::~SupplierOrderTab() = default;

QWidget* SupplierOrderTab::createBottomPanel()
{
    auto* panel = named(new QWidget(this), "PanelOrderOfGoodsBottom");
    // The two groups one above the other and the buttons beside them, so that the
    // page fits the main window at its smallest.
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(12);
    auto* groups = new QVBoxLayout;
    groups->setSpacing(2);
    row->addLayout(groups);
    // Each date field is created with the group box as its parent, so the grid layout places it
    // inside that box.
    const auto dateField = [](QWidget* parent, const char* name) {
        return named(new DateField(parent), name);
    };
    const auto label = [](QWidget* parent, const char* text) { return new QLabel(u(text), parent); };
    const auto groupGrid = [](QGroupBox* group) {
        auto* grid = new QGridLayout(group);
        grid->setContentsMargins(6, 2, 6, 2);
        grid->setVerticalSpacing(2);
        return grid;
    };
    // A row of a group: its caption, a period's two dates with "по" between them, and
    // the box that goes with the period.
    const auto periodRow = [&label](QGridLayout* grid, int row, const char* caption, DateField* begin,
                                    DateField* end, QWidget* box) {
        QWidget* group = grid->parentWidget();
        grid->addWidget(label(group, caption), row, 0);
        grid->addWidget(begin, row, 1);
        grid->addWidget(label(group, "по"), row, 2);
        grid->addWidget(end, row, 3);
        grid->addWidget(box, row, 4);
    };

    auto* calc = named(new QGroupBox(u("Расчетные параметры"), panel), "cxGroupBoxCalcParameters");
    QGridLayout* calcGrid = groupGrid(calc);
    cxDateCalcPromoBegin = dateField(calc, "cxDateCalcPromoBegin");
    cxDateCalcPromoEnd = dateField(calc, "cxDateCalcPromoEnd");
    cxChBoxCalcPromoEnable =
        named(new QCheckBox(u("Учитывать акционный период"), calc), "cxChBoxCalcPromoEnable");
    cxDateOfStocks = dateField(calc, "cxDateOfStocks");
    cxDateNoPromoBegin = dateField(calc, "cxDateNoPromoBegin");
    cxDateNoPromoEnd = dateField(calc, "cxDateNoPromoEnd");
    cxChBoxAccountablePromoanable =
        named(new QCheckBox(u("Акция учетная"), calc), "cxChBoxAccountablePromoanable");
    periodRow(calcGrid, 0, "Период акции с ", cxDateCalcPromoBegin, cxDateCalcPromoEnd,
              cxChBoxCalcPromoEnable);
    periodRow(calcGrid, 1, "Акция учетная", cxDateNoPromoBegin, cxDateNoPromoEnd,
              cxChBoxAccountablePromoanable);
    calcGrid->addWidget(label(calc, "Дата остатков по складу"), 2, 0);
    calcGrid->addWidget(cxDateOfStocks, 2, 1);
    groups->addWidget(calc);

    auto* plan = named(new QGroupBox(u("Параметры реализации"), panel), "cxGroupBoxPlanParameters");
    QGridLayout* planGrid = groupGrid(plan);
    cxDatePlanBegin = dateField(plan, "cxDatePlanBegin");
    cxDatePlanEnd = dateField(plan, "cxDatePlanEnd");
    cxDatePlanPromoBegin = dateField(plan, "cxDatePlanPromoBegin");
    cxDatePlanPromoEnd = dateField(plan, "cxDatePlanPromoEnd");
    cxChBoxPlanPromoEnable =
        named(new QCheckBox(u("Учитывать акционный период"), plan), "cxChBoxPlanPromoEnable");
    cxChBoxCalcNewPeriod = named(new QCheckBox(u("Пересчет периода"), plan), "cxChBoxCalcNewPeriod");
    // Shown for the user's notes on the order; no calculation reads it.
    cxCheckBox4 = named(new QCheckBox(u("Учет сезонности"), plan), "cxCheckBox4");
    periodRow(planGrid, 0, "Период реализации с ", cxDatePlanBegin, cxDatePlanEnd, cxChBoxCalcNewPeriod);
    periodRow(planGrid, 1, "Период акции с ", cxDatePlanPromoBegin, cxDatePlanPromoEnd,
              cxChBoxPlanPromoEnable);
    planGrid->addWidget(cxCheckBox4, 2, 4);
    groups->addWidget(plan);

    auto* buttons = new QGridLayout;
    buttons->setVerticalSpacing(2);
    cxButton6 = named(new QPushButton(u("Расчет нового заказа"), panel), "cxButton6");
    cxButton7 = named(new QPushButton(u("Открыть заказ"), panel), "cxButton7");
    Button2 = named(new QPushButton(u("Defaultdata"), panel), "Button2");
    cxButton11 = named(new QPushButton(u("Экспорт"), panel), "cxButton11");
    buttons->addWidget(cxButton6, 0, 0);
    buttons->addWidget(cxButton7, 1, 0);
    buttons->addWidget(cxButton11, 2, 0);
    buttons->addWidget(Button2, 3, 0);
    // The stretch below the last button keeps the four buttons packed at the top of the panel.
    buttons->setRowStretch(4, 1);
    row->addLayout(buttons);
    row->addStretch(1);

    PopupMenuExport = named(new QMenu(this), "PopupMenuExport");
    MenuItem12 = named(PopupMenuExport->addAction(QStringLiteral("Excel")), "MenuItem12");
    MenuItem13 = named(PopupMenuExport->addAction(u("Текст")), "MenuItem13");
    MenuItem14 = named(PopupMenuExport->addAction(u("XML формат")), "MenuItem14");
    cxBtnZPrint = named(PopupMenuExport->addAction(u("Печать")), "cxBtnZPrint");
    // The export button opens this menu as its drop-down rather than acting on a click.
    cxButton11->setMenu(PopupMenuExport);
    return panel;
}

void SupplierOrderTab::createGrid()
{
    cxGrid9 = named(new platform::grid::Grid(this), "cxGrid9");
    // Only the fields listed below get columns; the view's data source is set later by
    // bindDataModules.
    TableView& v = *(cxGrid9DBTableView1 = createEditingView("cxGrid9DBTableView1"));
    v.beginUpdate();
    v.setGroupFooterMode(platform::grid::GroupFooterMode::VisibleWhenExpanded);
    const auto add = [&v](const char* field, const char* caption) {
        return v.createColumn(QString::fromLatin1(field), u(caption));
    };
    // The order's own figures are the user's to correct; the goods' names, codes and
    // groups, the ABC class and the purchase sum come from elsewhere and have no place
    // to be written to.
    const auto shown = [](GridColumn* column) {
        column->setEditable(false);
        return column;
    };
    // Hidden, yet its field is the one openOrder and N301Click locate by.
    add("IDWARES", "")->setVisible(false);
    shown(add("NAME", "Товар"));
    shown(add("CODEWARES", "Код товара"));
    GridColumn* group = shown(add("NAME_1", "Товарная группа"));
    add("IDUSER", "")->setVisible(false);
    add("OSTSTART", "Остаток по фирме");
    add("AVRBUYS", "Средние продажи спок. период");
    add("AVRBUYP", "Средние продажи промо период");
    add("DAYOFS", "Кол. дней плановой реализации");
    add("DAYOFP", "Кол. дней реализации по акции");
    add("PLANBUY", "Планируемы продажи за период");
    add("OSTSTAT", "Неснижаемый остаток");
    // The required quantity is the one value "+30%" changes and the quantity handed on to claim
    // forming.
    GridColumn* needed = add("TOTALNEEDPIESIWARES", "Требуемое количество");
    GridColumn* sum = shown(add("MULTIPLY", "Сумма закупа"));
    shown(add("typeabc", "ABC"));
    // The footer totals the purchase sum over the whole order; the group summaries add both the
    // sum and the required quantity per goods group.
    v.addFooterSummary(sum, SummaryKind::Sum, u("\"Итого на сумму:=\"###,###,###,##0.00"));
    v.addGroupSummary(sum, SummaryKind::Sum, QStringLiteral("###,###,###,##0"));
    v.addGroupSummary(needed, SummaryKind::Sum, QStringLiteral("###,###,###,##0"));
    // Rows are grouped by goods group, and group footers show only while a group is expanded.
    v.groupBy(group);
    v.setNoDataText(u("<нет данных>"));
    v.endUpdate();
    // One level without a caption: no tab above the view.
    cxGrid9->addLevel(QString(), 0, cxGrid9DBTableView1);
    cxGrid9->setLevelTabsVisible(false);
}

void SupplierOrderTab::createPopups()
{
    PopupMenuOrder = named(new QMenu(this), "PopupMenuOrder");
    N68 = named(PopupMenuOrder->addAction(u("Сброс заявки")), "N68");
    N69 = named(PopupMenuOrder->addAction(u("Поставка и заявка")), "N69");
    N300 = named(PopupMenuOrder->addMenu(u("Коррекция заказа")), "N300");
    // Only "+30%" raises; the smaller steps are offered and do nothing.
    for (const char* step : {"+10%", "+15%", "+20%", "+25%"})
        N300->addAction(QString::fromLatin1(step));
    N301 = named(N300->addAction(QStringLiteral("+30%")), "N301");

    // The action has no menu of its own here; it is triggered through its connection in the
    // constructor or called by formClaims.
    ActFormClaims = named(new QAction(u("Формирование поставок и заявок"), this), "ActFormClaims");

    popupOn(cxGrid9DBTableView1, PopupMenuOrder);
}

// Puts the two claim items into a popup built by another page and routes them to this page's
// N48Click and N54Click.
void SupplierOrderTab::addFirmClaimItems(QMenu* firmPopup)
{
    using platform::ui::guardedSlot;
    N48 = named(firmPopup->addAction(u("Формирование поставки и заявки")), "N48");
    N54 = named(firmPopup->addAction(u("Формирование заявки")), "N54");
    connect(N48, &QAction::triggered, this, guardedSlot([this] { N48Click(); }));
    connect(N54, &QAction::triggered, this, guardedSlot([this] { N54Click(); }));
}

void SupplierOrderTab::bindDataModules()
{
    // The QPointer turns null when the bound module is destroyed, so a newly created module is
    // bound again while repeated calls for the same one do nothing.
    if (uniFDataModul != nullptr && boundModule_ != uniFDataModul) {
        cxGrid9DBTableView1->setDataSource(&uniFDataModul->UniDSCalcOrderForGoods);
        boundModule_ = uniFDataModul;
    }
}

// Returns the first refusal text, or an empty string when the dates fit; it also has a side effect
// on the planned promotion dates in its last branch.
QString SupplierOrderTab::dateCheckFailure()
{
    const QDate periodBegin = comparable(periodBegin_);
    const QDate periodEnd = comparable(periodEnd_);
    const QDate planBegin = comparable(cxDatePlanBegin);
    const QDate planEnd = comparable(cxDatePlanEnd);

    if (cxChBoxAccountablePromoanable->isChecked()) {
        const QDate stock = comparable(cxDateOfStocks);
        const QDate promoBegin = comparable(cxDateNoPromoBegin);
        const QDate promoEnd = comparable(cxDateNoPromoEnd);
        // With the accounting promotion ticked, the stock date must precede its start, and both
        // its dates must precede the plan start: stock 1 Mar, promotion 5 Mar to 20 Mar, plan from
        // 1 Apr passes.
        if (!(stock < promoBegin && promoBegin < planBegin && promoEnd < planBegin))
            return QStringLiteral("Неправильно определены даты - учетная акция");
    }
    // A past promotion either covers the working period's edge or lies outside it:
    // a date strictly inside the period would cut the calm sales in two.
    const auto strictlyInsidePeriod = [&](const QDate& date) {
        return periodBegin < date && date < periodEnd;
    };
    // Period 1 Jan to 30 Jun: a promotion ending 15 Mar is refused, one ending exactly 30 Jun
    // passes, because the comparison is strict.
    if (cxChBoxCalcPromoEnable->isChecked() && (strictlyInsidePeriod(comparable(cxDateCalcPromoEnd)) ||
                                                strictlyInsidePeriod(comparable(cxDateCalcPromoBegin))))
        return QStringLiteral("Неправильно определены даты - расчетный период");
    if (cxChBoxCalcPromoEnable->isChecked() && cxChBoxPlanPromoEnable->isChecked()) {
        const QDate planPromoBegin = comparable(cxDatePlanPromoBegin);
        const QDate planPromoEnd = comparable(cxDatePlanPromoEnd);
        // The planned promotion must start within the plan period and end no later than its end.
        if (!(planBegin <= planPromoBegin && planPromoBegin <= planEnd && planPromoEnd <= planEnd))
            return QStringLiteral("Неправильно определены даты - промопериод вне периода реализации");
    } else {
        // Without both promotions the planned one shrinks to its last day.
        cxDatePlanPromoBegin->setDate(cxDatePlanPromoEnd->date());
    }
    return QString();
}

void SupplierOrderTab::cxButton6Click()
{
    // A refusal is told once the wait cursor is gone.
    QString refusal;
    {
        // The wait cursor lives only inside this block, so it is gone before the refusal message
        // appears.
        const platform::ui::WaitCursor wait(platform::ui::CursorKind::SqlWait);
        try {
            refusal = dateCheckFailure();
        } catch (...) {
            // An exception thrown by the date check ends the click without a message or
            // calculation.
            return;
        }
        if (refusal.isEmpty()) {
            try {
                // The stock check comes before the procedure, so no order is computed for a stock
                // date that has no stock; computing and reopening run only when both checks pass.
                refusal = stockDateRefusal();
                if (refusal.isEmpty()) {
                    computeOrder();
                    openOrder();
                }
            } catch (...) {
                // The page's message first, then why (failAction keeps the cause).
                platform::ui::failAction(kCalculationFailed);
            }
        }
    }
    if (!refusal.isEmpty())
        platform::ui::showMessage(refusal);
}

void SupplierOrderTab::cxButton7Click()
{
    try {
        const platform::ui::WaitCursor wait(platform::ui::CursorKind::SqlWait);
        openOrder();
    } catch (...) {
        platform::ui::failAction(kOpenFailed);
    }
}

QString SupplierOrderTab::stockDateRefusal()
{
    // An empty stock date is refused before the module is needed; a missing module throws, which
    // cxButton6Click reports through failAction.
    if (cxDateOfStocks->isEmpty())
        return QStringLiteral("Не задана дата остатков по складу: заказ не рассчитан.");
    if (uniFDataModul == nullptr)
        throw platform::AppError(QStringLiteral("Модуль данных продаж не создан"));
    // Without any stock on that day every goods item would be ordered as if the shelves
    // were bare: the stock of that day is not known yet (or not at all).
    platform::dataset::Query stock(uniFDataModul->UniConnectionDM01);
    // The check runs in the order's transaction and reads a single row: any goods item whose stock
    // period covers the date with a nonzero quantity.
    stock.setTransaction(uniFDataModul->UniTransactionOrderForGoods);
    stock.sql().setText(QStringLiteral("select first 1 o.IDWARES from WARESOST o "
                                       "where :STOCKDATE between o.DATEBEGIN and o.DATEEND and o.QUANTITY <> 0"));
    stock.paramByName(QStringLiteral("STOCKDATE")).setDate(cxDateOfStocks->value());
    stock.open();
    const bool known = !stock.isEmpty();
    stock.close();
    if (known)
        return QString();
    return QStringLiteral("На дату остатков по складу %1 остатков нет: заказ не рассчитан. "
                          "Укажите дату, на которую остатки есть.")
        .arg(cxDateOfStocks->value().toString(QStringLiteral("dd.MM.yyyy")));
}

void SupplierOrderTab::computeOrder()
{
    if (uniFDataModul == nullptr)
        throw platform::AppError(QStringLiteral("Модуль данных продаж не создан"));
    // Every input is set anew before each run, so values left from an earlier calculation never
    // carry over.
    platform::db::StoredProc& proc = uniFDataModul->UniSPCalcOrderForGoods;
    const auto date = [&proc](const char* name, const DateField* field) {
        setDateParam(proc.param(QString::fromLatin1(name)), field);
    };
    proc.param(QStringLiteral("INUSERID")).setInt32(KorvelGlobalVar::UserId);
    date("ADATE01", periodBegin_);
    date("ADATE02", periodEnd_);
    date("ADATE01A", cxDateCalcPromoBegin);
    date("ADATE02A", cxDateCalcPromoEnd);
    date("PDATE01", cxDateNoPromoBegin);
    date("PDATE02", cxDateNoPromoEnd);
    date("BDATE01", cxDatePlanBegin);
    date("BDATE02", cxDatePlanEnd);
    date("BDATE01A", cxDatePlanPromoBegin);
    date("BDATE02A", cxDatePlanPromoEnd);
    // The permanent-stock control is always passed as 1.
    proc.param(QStringLiteral("INCONTROLPERMANENTSTOCKS")).setInt32(1);
    date("INDATEOFSTOCKS", cxDateOfStocks);
    proc.param(QStringLiteral("INCALCNEWPERIOD")).setInt32(cxChBoxCalcNewPeriod->isChecked() ? 1 : 0);
    proc.execute();
    // Committing here makes the procedure's rows visible when openOrder reopens the order query.
    proc.transaction().commit();
}

void SupplierOrderTab::openOrder()
{
    if (uniFDataModul == nullptr)
        throw platform::AppError(QStringLiteral("Модуль данных продаж не создан"));
    bindDataModules();
    platform::dataset::Query& order = uniFDataModul->UniQryCalcOrderForGoods;
    // The goods item the user was on stays focused in the order read again.
    const QVariant current =
        order.isActive() && !order.isEmpty() ? order.fieldByName(kGoods).value() : QVariant();
    order.close();
    order.paramByName(QStringLiteral("USERID")).setInt32(KorvelGlobalVar::UserId);
    // The order is read for the current user and the stock date; an empty stock date goes as null.
    setDateParam(order.paramByName(QStringLiteral("INDATE")), cxDateOfStocks);
    order.open();
    if (current.isValid() && !current.isNull())
        order.locate(kGoods, {current});
}

// Fills the working period, the calculation and plan promotion dates, the plan period and the
// stock date with fixed values; the accounting promotion dates and the checkboxes stay untouched.
void SupplierOrderTab::Button2Click()
{
    periodBegin_->setValue(QDate(2018, 1, 2));
    periodEnd_->setValue(QDate(2018, 7, 16));
    cxDateCalcPromoBegin->setValue(QDate(2018, 2, 11));
    cxDateCalcPromoEnd->setValue(QDate(2018, 3, 11));
    cxDatePlanBegin->setValue(QDate(2018, 8, 1));
    cxDatePlanEnd->setValue(QDate(2018, 10, 30));
    cxDatePlanPromoBegin->setValue(QDate(2018, 9, 15));
    cxDatePlanPromoEnd->setValue(QDate(2018, 9, 30));
    cxDateOfStocks->setValue(QDate(2018, 7, 16));
}

void SupplierOrderTab::N301Click()
{
    // Does nothing while there is no module or the order is not open.
    if (uniFDataModul == nullptr)
        return;
    platform::dataset::Query& order = uniFDataModul->UniQryCalcOrderForGoods;
    if (!order.isActive())
        return;
    // Leaving the grid closes a cell editor, so no typed value is pending.
    if (QWidget* first = window()->nextInFocusChain(); first != nullptr && first != window())
        first->setFocus(Qt::OtherFocusReason);
    TableView& view = *cxGrid9DBTableView1;
    view.post();

    // The order has no key field of its own: a record is found by the user and
    // goods item it belongs to.
    const QVariant current = order.isEmpty() ? QVariant() : order.fieldByName(kGoods).value();
    // The raise applies to the selected records only; the cursor moves through each of them, hence
    // the goods id saved just above.
    const std::vector<int> records = view.selectedRecords();
    // With kRaisePercent 100 the factor is 1 + 100 / 100 = 2, so a quantity of 12 becomes 24.
    const double factor = 1 + kRaisePercent / 100;
    view.beginUpdate();
    try {
        for (const int record : records) {
            order.moveTo(record);
            platform::dataset::Field& quantity = order.fieldByName(kQuantity);
            // Records with no quantity keep it empty instead of being turned into a number.
            if (quantity.isNull())
                continue;
            order.edit();
            quantity.setValue(quantity.asDouble() * factor);
            order.post();
        }
    } catch (...) {
        // The view's update is ended on both paths, and the exception is passed on after that.
        view.endUpdate();
        throw;
    }
    view.endUpdate();
    // The raised quantities are written at once.
    order.updateTransaction().commitRetaining();
    if (current.isValid())
        order.locate(kGoods, {current});
}

void SupplierOrderTab::addClaimSource(TableView* view, const QString& goodsField,
                                      const QString& quantityField)
{
    // Each source pairs a view with the names of its goods and quantity fields;
    // ActFormClaimsExecute chooses among them by focus.
    claimSources_.push_back({view, goodsField, quantityField});
}

void SupplierOrderTab::formClaims(ClaimHandOff::Mode mode)
{
    // The mode stays set after this call, so a later trigger of ActFormClaims reuses the last mode
    // chosen.
    ClaimMode = mode;
    ActFormClaimsExecute();
}

void SupplierOrderTab::ActFormClaimsExecute()
{
    const ClaimSource* source = nullptr;
    // A source counts only when its view exists and has focus; if several report focus, the last
    // one registered wins.
    for (const ClaimSource& candidate : claimSources_)
        if (candidate.view && candidate.view->isFocused())
            source = &candidate;
    // The items sit in the sources' popups; without a focused source there is nothing to hand over.
    if (source == nullptr)
        return;
    // The script is built from the user, the current mode and the focused view's goods and
    // quantity fields, then executed by ClaimHandOff.
    ClaimHandOff::execute(ClaimHandOff::script(KorvelGlobalVar::UserId, ClaimMode, *source->view,
                                               source->goodsField, source->quantityField));
}
